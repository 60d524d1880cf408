<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>ModComm</name>
    <message>
        <source>Error !</source>
        <translation>Fehler !</translation>
    </message>
    <message>
        <source>Checksum Error</source>
        <translation>Prüfsummenfehler</translation>
    </message>
    <message>
        <source>Number of word Overflow Error</source>
        <translation>Fehler: Zu viele Datenwörter</translation>
    </message>
    <message>
        <source>Wrong Length Error</source>
        <translation>Fehler: Falsche Länge</translation>
    </message>
    <message>
        <source>Invalid Command Code Error</source>
        <translation>Fehler: Ungültiger Befehlscode</translation>
    </message>
    <message>
        <source>Data Value Out Of range Error</source>
        <translation>Fehler: Datenwert außerhalb des Bereichs</translation>
    </message>
    <message>
        <source>Motor Driver Busy... So Command Ignored</source>
        <translation>Motortreiber beschäftigt... Befehl ignoriert</translation>
    </message>
    <message>
        <source>Communication Port is not Open. Check CommPort and Retry</source>
        <translation>Die serielle Schnittstelle ist nicht geöffnet. Schnittstelle prüfen und erneut versuchen</translation>
    </message>
    <message>
        <source>Command %1 was not sent: its data does not fit the frame.</source>
        <translation>Befehl %1 wurde nicht gesendet: Seine Daten passen nicht in den Rahmen.</translation>
    </message>
    <message>
        <source>Communication Port is not Open. Please Retry</source>
        <translation>Die serielle Schnittstelle ist nicht geöffnet. Bitte erneut versuchen</translation>
    </message>
    <message>
        <source>Bad response..Command Error. Resend command !</source>
        <translation>Fehlerhafte Antwort..Befehlsfehler. Befehl erneut senden !</translation>
    </message>
    <message>
        <source>Bad response..Acknowledgement Error</source>
        <translation>Fehlerhafte Antwort..Quittungsfehler</translation>
    </message>
    <message>
        <source>CheckSum Error</source>
        <translation>Prüfsummenfehler</translation>
    </message>
    <message>
        <source>Communication Error. Please Check Cable Connection. </source>
        <translation>Kommunikationsfehler. Bitte Kabelverbindung prüfen. </translation>
    </message>
    <message>
        <source>Communication Error. Please Check Cable Connection. Press &apos;OK&apos; to resume, or Press CANCEL to close the program. </source>
        <translation>Kommunikationsfehler. Bitte Kabelverbindung prüfen. &apos;OK&apos; drücken, um fortzufahren, oder ABBRECHEN, um das Programm zu schließen. </translation>
    </message>
    <message>
        <source>Bad response..Command Error</source>
        <translation>Fehlerhafte Antwort..Befehlsfehler</translation>
    </message>
    <message>
        <source>CheckSum Error1..Check Cable and Try again</source>
        <translation>Prüfsummenfehler 1..Kabel prüfen und erneut versuchen</translation>
    </message>
</context>
</TS>
