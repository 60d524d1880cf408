<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>ModValue</name>
    <message>
        <source>Error in setting Current. Please retry!</source>
        <translation>Fehler beim Setzen des Stroms. Bitte erneut versuchen!</translation>
    </message>
    <message>
        <source>Error in setting Power. Please retry! </source>
        <translation>Fehler beim Setzen der Leistung. Bitte erneut versuchen! </translation>
    </message>
    <message>
        <source>Error in setting Frequency. Please retry!</source>
        <translation>Fehler beim Setzen der Frequenz. Bitte erneut versuchen!</translation>
    </message>
    <message>
        <source>Error in setting QSW Offtime. Please retry!</source>
        <translation>Fehler beim Setzen der Güteschalter-Auszeit. Bitte erneut versuchen!</translation>
    </message>
    <message>
        <source>Error in changing Diode Mode. Please retry!</source>
        <translation>Fehler beim Umschalten des Diodenmodus. Bitte erneut versuchen!</translation>
    </message>
    <message>
        <source>Error in changing FPS status. Please retry!</source>
        <translation>Fehler beim Umschalten der FPS. Bitte erneut versuchen!</translation>
    </message>
    <message>
        <source>Error in changing PIV status. Please retry!</source>
        <translation>Fehler beim Umschalten des Doppelpulses (PIV). Bitte erneut versuchen!</translation>
    </message>
    <message>
        <source>Error in setting Frequency Source. Please retry!</source>
        <translation>Fehler beim Setzen der Frequenzquelle. Bitte erneut versuchen!</translation>
    </message>
    <message>
        <source>Error in setting Pulse Energy. Please retry!</source>
        <translation>Fehler beim Setzen der Pulsenergie. Bitte erneut versuchen!</translation>
    </message>
    <message>
        <source>Error in setting PIV First Delay. Please retry!</source>
        <translation>Fehler beim Setzen der PIV-Erstverzögerung. Bitte erneut versuchen!</translation>
    </message>
    <message>
        <source>Error in setting PIV Pulse Seperation. Please retry!</source>
        <translation>Fehler beim Setzen des PIV-Pulsabstands. Bitte erneut versuchen!</translation>
    </message>
    <message>
        <source>Error in setting PIV Pulse seperation. Please retry!</source>
        <translation>Fehler beim Setzen des PIV-Pulsabstands. Bitte erneut versuchen!</translation>
    </message>
    <message>
        <source>Error in setting PIV Offtime2. Please retry!</source>
        <translation>Fehler beim Setzen der PIV-Auszeit 2. Bitte erneut versuchen!</translation>
    </message>
    <message>
        <source>Error in setting PIV Offtime1. Please retry!</source>
        <translation>Fehler beim Setzen der PIV-Auszeit 1. Bitte erneut versuchen!</translation>
    </message>
    <message>
        <source>Error in changing QSW status. Please retry!</source>
        <translation>Fehler beim Schalten des Güteschalters. Bitte erneut versuchen!</translation>
    </message>
    <message>
        <source>Error in changing Shutter status. Please retry!</source>
        <translation>Fehler beim Schalten des Shutters. Bitte erneut versuchen!</translation>
    </message>
    <message>
        <source>Error in changing Diode status. Please retry!</source>
        <translation>Fehler beim Schalten der Diode. Bitte erneut versuchen!</translation>
    </message>
    <message>
        <source>Error in setting PIV Pulse Energy1. Please retry!</source>
        <translation>Fehler beim Setzen der PIV-Pulsenergie 1. Bitte erneut versuchen!</translation>
    </message>
    <message>
        <source>Error in setting Burst Cycle. Please retry!</source>
        <translation>Fehler beim Setzen der Burst-Zyklen. Bitte erneut versuchen!</translation>
    </message>
    <message>
        <source>Error in setting Attenuation Power Percentage. Please retry!</source>
        <translation>Fehler beim Setzen der Abschwächung in Prozent. Bitte erneut versuchen!</translation>
    </message>
    <message>
        <source>The line &quot;%1&quot; cannot be carried out: %2. Nothing has been sent.</source>
        <translation>Die Zeile „%1“ kann nicht ausgeführt werden: %2. Es wurde nichts gesendet.</translation>
    </message>
    <message>
        <source>Error !</source>
        <translation>Fehler!</translation>
    </message>
    <message>
        <source>the value must be %1 or %2</source>
        <translation>der Wert muss %1 oder %2 sein</translation>
    </message>
    <message>
        <source>the value must not be negative</source>
        <translation>der Wert darf nicht negativ sein</translation>
    </message>
    <message>
        <source>the value must lie between 0 and %1</source>
        <translation>der Wert muss zwischen 0 und %1 liegen</translation>
    </message>
    <message>
        <source>a wait lasts at most 3600 s</source>
        <translation>eine Wartezeit dauert höchstens 3600 s</translation>
    </message>
    <message>
        <source>Stopped by the operator at line %1, current %2 A</source>
        <translation>Vom Bediener in Zeile %1 gestoppt, Strom %2 A</translation>
    </message>
    <message>
        <source>Stopped by the operator at line %1</source>
        <translation>Vom Bediener in Zeile %1 gestoppt</translation>
    </message>
    <message>
        <source>Stopped by closing the program at line %1, current %2 A</source>
        <translation>Durch das Schließen des Programms in Zeile %1 gestoppt, Strom %2 A</translation>
    </message>
    <message>
        <source>Stopped by the system&apos;s request to end the program at line %1, current %2 A</source>
        <translation>Durch die Aufforderung des Systems, das Programm zu beenden, in Zeile %1 gestoppt, Strom %2 A</translation>
    </message>
    <message>
        <source>Stopped by closing the program at line %1</source>
        <translation>Durch das Schließen des Programms in Zeile %1 gestoppt</translation>
    </message>
    <message>
        <source>Stopped by the system&apos;s request to end the program at line %1</source>
        <translation>Durch die Aufforderung des Systems, das Programm zu beenden, in Zeile %1 gestoppt</translation>
    </message>
    <message>
        <source>%1
waiting: %2 of %3 s</source>
        <translation>%1
Warten: %2 von %3 s</translation>
    </message>
    <message>
        <source>%1
current: %2 A</source>
        <translation>%1
Strom: %2 A</translation>
    </message>
    <message>
        <source>Are You Sure You Want to Proceed ?</source>
        <translation>Wirklich fortfahren?</translation>
    </message>
    <message>
        <source>Start ?</source>
        <translation>Starten?</translation>
    </message>
</context>
<context>
    <name>ProgramToolbar</name>
    <message>
        <source>New File</source>
        <translation>Neue Datei</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>Datei öffnen</translation>
    </message>
    <message>
        <source>Save File</source>
        <translation>Datei speichern</translation>
    </message>
    <message>
        <source>Save As File</source>
        <translation>Datei speichern unter</translation>
    </message>
    <message>
        <source>Start..</source>
        <translation>Starten …</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Print the Program </source>
        <translation>Programm drucken </translation>
    </message>
    <message>
        <source>No recent files</source>
        <translation>Keine zuletzt verwendeten Dateien</translation>
    </message>
    <message>
        <source>it holds characters that are not text</source>
        <translation>sie enthält Zeichen, die kein Text sind</translation>
    </message>
</context>
<context>
    <name>RunProgress</name>
    <message>
        <source>Progress</source>
        <translation>Fortschritt</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Stop after the exchange in progress (Esc)</source>
        <translation>Nach dem laufenden Austausch stoppen (Esc)</translation>
    </message>
</context>
<context>
    <name>frmBurstProgram</name>
    <message>
        <source>Number</source>
        <translation>Nummer</translation>
    </message>
    <message>
        <source>Frequency</source>
        <translation>Frequenz</translation>
    </message>
    <message>
        <source>Off Time</source>
        <translation>Auszeit</translation>
    </message>
    <message>
        <source>Delay</source>
        <translation>Verz.</translation>
    </message>
    <message>
        <source>Pulse</source>
        <translation>Pulszahl</translation>
    </message>
    <message>
        <source>Energy</source>
        <translation>Energie</translation>
    </message>
    <message>
        <source>Frequency(Hz)</source>
        <translation>Frequenz (Hz)</translation>
    </message>
    <message>
        <source>Offtime (ns)</source>
        <translation>Auszeit (ns)</translation>
    </message>
    <message>
        <source>Delay (ms)</source>
        <translation>Verzögerung (ms)</translation>
    </message>
    <message>
        <source>No. of Pulses</source>
        <translation>Anzahl Pulse</translation>
    </message>
    <message>
        <source>Energy (%)</source>
        <translation>Energie (%)</translation>
    </message>
    <message>
        <source>Burst Editor</source>
        <translation>Burst-Editor</translation>
    </message>
    <message>
        <source>Burst Table</source>
        <translation>Bursttabelle</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Weiter</translation>
    </message>
    <message>
        <source>Get Current Values</source>
        <translation>Aktuelle Werte lesen</translation>
    </message>
    <message>
        <source>Number of Cycles</source>
        <translation>Anzahl Zyklen</translation>
    </message>
    <message>
        <source>Set</source>
        <translation>Setzen</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Fortschritt</translation>
    </message>
    <message>
        <source>Are You Sure You Want to Proceed ?</source>
        <translation>Wirklich fortfahren?</translation>
    </message>
    <message>
        <source>Start ?</source>
        <translation>Starten?</translation>
    </message>
    <message>
        <source>Only upto 20 Entries should be entered</source>
        <translation>Es dürfen höchstens 20 Einträge eingegeben werden</translation>
    </message>
    <message>
        <source>%1: the value must lie between %2 and %3. Nothing has been sent.</source>
        <translation>%1: Der Wert muss zwischen %2 und %3 liegen. Es wurde nichts gesendet.</translation>
    </message>
    <message>
        <source>Error !</source>
        <translation>Fehler!</translation>
    </message>
    <message>
        <source>Row %1, column &quot;%2&quot;</source>
        <translation>Zeile %1, Spalte „%2“</translation>
    </message>
    <message>
        <source>Sending entry %1 of %2</source>
        <translation>Sende Eintrag %1 von %2</translation>
    </message>
    <message>
        <source>Sending the number of cycles</source>
        <translation>Sende die Anzahl der Zyklen</translation>
    </message>
    <message>
        <source>Stopped by the operator at entry %1 of %2</source>
        <translation>Vom Bediener bei Eintrag %1 von %2 gestoppt</translation>
    </message>
    <message>
        <source>Burst Program</source>
        <translation>Burst-Programm</translation>
    </message>
    <message>
        <source>Burst Program Failed... Please Retry</source>
        <translation>Burst-Programm fehlgeschlagen … Bitte erneut versuchen</translation>
    </message>
    <message>
        <source>Failed..</source>
        <translation>Fehlgeschlagen</translation>
    </message>
    <message>
        <source>Burst Program failed... Please Retry</source>
        <translation>Burst-Programm fehlgeschlagen … bitte erneut versuchen</translation>
    </message>
    <message>
        <source>Failed...</source>
        <translation>Fehlgeschlagen …</translation>
    </message>
    <message>
        <source>The Burst Program has been successfully completed</source>
        <translation>Das Burst-Programm wurde erfolgreich abgeschlossen</translation>
    </message>
    <message>
        <source>The burst file %1 cannot be loaded: %2. Nothing was changed.</source>
        <translation>Die Burst-Datei %1 kann nicht geladen werden: %2. Es wurde nichts geändert.</translation>
    </message>
    <message>
        <source>it holds characters that are not text</source>
        <translation>sie enthält Zeichen, die kein Text sind</translation>
    </message>
    <message>
        <source>line %1 has no closing quote</source>
        <translation>Zeile %1 hat kein schließendes Anführungszeichen</translation>
    </message>
    <message>
        <source>it holds %1 cells, not six for every entry</source>
        <translation>sie enthält %1 Zellen, nicht sechs je Eintrag</translation>
    </message>
    <message>
        <source>row %1, column &quot;%2&quot; holds &quot;%3&quot;, not a number</source>
        <translation>Zeile %1, Spalte „%2“ enthält „%3“, keine Zahl</translation>
    </message>
    <message>
        <source>The burst table could not be saved in %1</source>
        <translation>Die Bursttabelle konnte nicht in %1 gespeichert werden</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>Datei öffnen</translation>
    </message>
    <message>
        <source>Bst Files (*.Bst)|*.Bst| All files(*.*)|*.*</source>
        <translation>Bst-Dateien (*.Bst)|*.Bst| Alle Dateien (*.*)|*.*</translation>
    </message>
    <message>
        <source>Save File</source>
        <translation>Datei speichern</translation>
    </message>
    <message>
        <source>Bst Files (*.Bst)|*.Bst|All Files (*.*)|*.*</source>
        <translation>Bst-Dateien (*.Bst)|*.Bst|Alle Dateien (*.*)|*.*</translation>
    </message>
    <message>
        <source>Save File As .. </source>
        <translation>Datei speichern unter … </translation>
    </message>
    <message>
        <source>Pro Files (*.Bst)|*.Bst|All Files (*.*)|*.*</source>
        <translation>Pro-Dateien (*.Bst)|*.Bst|Alle Dateien (*.*)|*.*</translation>
    </message>
</context>
<context>
    <name>frmInfo</name>
    <message>
        <source>Get the display texts</source>
        <translation>Anzeigetexte lesen</translation>
    </message>
    <message>
        <source>Send the display texts</source>
        <translation>Anzeigetexte senden</translation>
    </message>
    <message>
        <source>Get the error enables</source>
        <translation>Fehlerfreigaben lesen</translation>
    </message>
    <message>
        <source>Set the error enables</source>
        <translation>Fehlerfreigaben setzen</translation>
    </message>
    <message>
        <source>Get the inputs and options</source>
        <translation>Eingänge und Optionen lesen</translation>
    </message>
    <message>
        <source>Set the inputs and options</source>
        <translation>Eingänge und Optionen setzen</translation>
    </message>
    <message>
        <source>Get the chosen table</source>
        <translation>Gewählte Tabelle lesen</translation>
    </message>
    <message>
        <source>Set the chosen table</source>
        <translation>Gewählte Tabelle setzen</translation>
    </message>
    <message>
        <source>Info for Screen1</source>
        <translation>Info für Anzeige 1</translation>
    </message>
    <message>
        <source>Info for Screen2</source>
        <translation>Info für Anzeige 2</translation>
    </message>
    <message>
        <source>Welcome Screen 3rd Line</source>
        <translation>Begrüßung 3. Zeile</translation>
    </message>
    <message>
        <source>Welcome Screen 4th Half line</source>
        <translation>Begrüßung 4. Halbzeile</translation>
    </message>
    <message>
        <source>Diode Temp Warning</source>
        <translation>Warnung Diodentemp.</translation>
    </message>
    <message>
        <source>Chiller Temp Warning</source>
        <translation>Warnung Kühlertemp.</translation>
    </message>
    <message>
        <source>SHG Temp Warning</source>
        <translation>Warnung SHG-Temp.</translation>
    </message>
    <message>
        <source>THG Temp Warning</source>
        <translation>Warnung THG-Temp.</translation>
    </message>
    <message>
        <source>4HG Temp Warning</source>
        <translation>Warnung 4HG-Temp.</translation>
    </message>
    <message>
        <source>5HG Temp Warning</source>
        <translation>Warnung 5HG-Temp.</translation>
    </message>
    <message>
        <source>QSW Temp Warning</source>
        <translation>Warnung Güteschaltertemp.</translation>
    </message>
    <message>
        <source>Laser Crys Temp Warning</source>
        <translation>Warnung Laserkristalltemp.</translation>
    </message>
    <message>
        <source>Wet # 2</source>
        <translation>Nässe Nr. 2</translation>
    </message>
    <message>
        <source>Flow # 2</source>
        <translation>Durchfluss Nr. 2</translation>
    </message>
    <message>
        <source>Wet # 1</source>
        <translation>Nässe Nr. 1</translation>
    </message>
    <message>
        <source>Flow # 1</source>
        <translation>Durchfluss Nr. 1</translation>
    </message>
    <message>
        <source>External Sync</source>
        <translation>Externe Synchronisation</translation>
    </message>
    <message>
        <source>External Gate</source>
        <translation>Externes Gate</translation>
    </message>
    <message>
        <source>External Frequency</source>
        <translation>Externe Frequenz</translation>
    </message>
    <message>
        <source>Power Attenuator Table</source>
        <translation>Abschwächertabelle</translation>
    </message>
    <message>
        <source>Error Alarm Volume</source>
        <translation>Lautstärke Fehleralarm</translation>
    </message>
    <message>
        <source>Initial Q-SW Status</source>
        <translation>Güteschalter beim Einschalten</translation>
    </message>
    <message>
        <source>Interlock Latching</source>
        <translation>Verriegelung selbsthaltend</translation>
    </message>
    <message>
        <source>THG Temperature</source>
        <translation>THG-Temperatur</translation>
    </message>
    <message>
        <source>Diode Temperature</source>
        <translation>Diodentemperatur</translation>
    </message>
    <message>
        <source>PIV Entry</source>
        <translation>PIV-Eintrag</translation>
    </message>
    <message>
        <source>Set PIV Table</source>
        <translation>PIV-Tabelle setzen</translation>
    </message>
    <message>
        <source>Get PIV Table</source>
        <translation>PIV-Tabelle lesen</translation>
    </message>
    <message>
        <source>CrysPos Hr</source>
        <translation>Kristallpos. h</translation>
    </message>
    <message>
        <source>Set CrysPos Hr</source>
        <translation>Kristallpos. h setzen</translation>
    </message>
    <message>
        <source>Get CrysPos Hr</source>
        <translation>Kristallpos. h lesen</translation>
    </message>
    <message>
        <source>BeamSep Hr</source>
        <translation>Strahltrenn. h</translation>
    </message>
    <message>
        <source>Set BeamSep Hr</source>
        <translation>Strahltrenn. h setzen</translation>
    </message>
    <message>
        <source>Get BeamSep Hr</source>
        <translation>Strahltrenn. h lesen</translation>
    </message>
    <message>
        <source>Settings - 3 (info erren PIVtable)</source>
        <translation>Einstellungen – 3 (Info, Fehler, PIV-Tabelle)</translation>
    </message>
    <message>
        <source>Info Screens</source>
        <translation>Infoanzeigen</translation>
    </message>
    <message>
        <source>Length of %1</source>
        <translation>Länge von %1</translation>
    </message>
    <message>
        <source>Get</source>
        <translation>Lesen</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Senden</translation>
    </message>
    <message>
        <source>On</source>
        <translation>Ein</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>Error Enable</source>
        <translation>Fehlerfreigabe</translation>
    </message>
    <message>
        <source>Set</source>
        <translation>Setzen</translation>
    </message>
    <message>
        <source>Inputs and Options</source>
        <translation>Eingänge und Optionen</translation>
    </message>
    <message>
        <source>Inputs</source>
        <translation>Eingänge</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Tables</source>
        <translation>Tabellen</translation>
    </message>
    <message>
        <source>Table</source>
        <translation>Tabelle</translation>
    </message>
    <message>
        <source>PIV Table</source>
        <translation>PIV-Tabelle</translation>
    </message>
    <message>
        <source>Crystal Position Hour</source>
        <translation>Std. Kristallposition</translation>
    </message>
    <message>
        <source>BeamSep Position Hour</source>
        <translation>Std. Strahltrennung</translation>
    </message>
    <message>
        <source>Number</source>
        <translation>Nummer</translation>
    </message>
    <message>
        <source>PIVEntry</source>
        <translation>PIV-Eintrag</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Weiter</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 von %2</translation>
    </message>
    <message>
        <source>%1: the text has not been read from the laser. Press &quot;%2&quot; first. Nothing was sent.</source>
        <translation>%1: Der Text wurde nicht vom Laser gelesen. Zuerst „%2“ drücken. Es wurde nichts gesendet.</translation>
    </message>
    <message>
        <source>Error !</source>
        <translation>Fehler!</translation>
    </message>
    <message>
        <source>%1: the character &quot;%2&quot; cannot be shown on the laser&apos;s display. Nothing was sent.</source>
        <translation>%1: Das Zeichen „%2“ kann die Anzeige des Lasers nicht darstellen. Es wurde nichts gesendet.</translation>
    </message>
    <message>
        <source>%1: at most %2 characters. Nothing was sent.</source>
        <translation>%1: höchstens %2 Zeichen. Es wurde nichts gesendet.</translation>
    </message>
    <message>
        <source>Sending &quot;%1&quot; stopped at a failed piece; the laser&apos;s text may be incomplete. Please Retry</source>
        <translation>Das Senden von „%1“ brach bei einem fehlgeschlagenen Teil ab; der Text im Laser kann unvollständig sein. Bitte erneut versuchen</translation>
    </message>
    <message>
        <source>The table has not been read completely. Press &quot;%1&quot; first; nothing was written.</source>
        <translation>Die Tabelle wurde nicht vollständig gelesen. Zuerst „%1“ drücken; es wurde nichts geschrieben.</translation>
    </message>
    <message>
        <source>%1 %2 (%3) does not fit the table: it must lie between 0 and %4. Nothing was written.</source>
        <translation>%1 %2 (%3) passt nicht in die Tabelle: Der Wert muss zwischen 0 und %4 liegen. Es wurde nichts geschrieben.</translation>
    </message>
    <message>
        <source>Error Occured.. Please Retry</source>
        <translation>Ein Fehler ist aufgetreten. Bitte erneut versuchen</translation>
    </message>
</context>
<context>
    <name>frmProgram</name>
    <message>
        <source>Program Window</source>
        <translation>Programmfenster</translation>
    </message>
    <message>
        <source>Set</source>
        <translation>Setzen</translation>
    </message>
    <message>
        <source>Set %1</source>
        <translation>%1 setzen</translation>
    </message>
    <message>
        <source>Diode Current</source>
        <translation>Diodenstrom</translation>
    </message>
    <message>
        <source>Diode Power</source>
        <translation>Diodenleistung</translation>
    </message>
    <message>
        <source>%1 must be a number from %2. Nothing was added to the program.</source>
        <translation>%1 muss eine Zahl von %2 sein. Dem Programm wurde nichts hinzugefügt.</translation>
    </message>
    <message>
        <source>Q-SW</source>
        <translation>Güteschalter</translation>
    </message>
    <message>
        <source>ON</source>
        <translation>EIN</translation>
    </message>
    <message>
        <source>OFF</source>
        <translation>AUS</translation>
    </message>
    <message>
        <source>FreqSource</source>
        <translation>Frequenzquelle</translation>
    </message>
    <message>
        <source>INT</source>
        <translation>INTERN</translation>
    </message>
    <message>
        <source>EXT</source>
        <translation>EXTERN</translation>
    </message>
    <message>
        <source>DiodeMode</source>
        <translation>Diodenmodus</translation>
    </message>
    <message>
        <source>I</source>
        <comment>diode mode: current</comment>
        <translation>I</translation>
    </message>
    <message>
        <source>P</source>
        <comment>diode mode: power</comment>
        <translation>P</translation>
    </message>
    <message>
        <source>Shutter</source>
        <translation>Shutter</translation>
    </message>
    <message>
        <source>FPS</source>
        <translation>FPS</translation>
    </message>
    <message>
        <source>Diode</source>
        <translation>Diode</translation>
    </message>
    <message>
        <source>PIV</source>
        <translation>Doppelpuls</translation>
    </message>
    <message>
        <source>Rep. Rate</source>
        <translation>Wiederholrate</translation>
    </message>
    <message>
        <source>Qsw Offtime</source>
        <translation>Güteschalter-Auszeit</translation>
    </message>
    <message>
        <source>Pulse Energy</source>
        <translation>Pulsenergie</translation>
    </message>
    <message>
        <source>Atten. Power</source>
        <translation>Abschwächung</translation>
    </message>
    <message>
        <source>PIV first delay</source>
        <translation>PIV-Erstverzögerung</translation>
    </message>
    <message>
        <source>PIV Pulse Sep</source>
        <translation>PIV-Pulsabstand</translation>
    </message>
    <message>
        <source>PIV Offtime 2</source>
        <translation>PIV-Auszeit 2</translation>
    </message>
    <message>
        <source>WAIT</source>
        <translation>WARTEN</translation>
    </message>
    <message>
        <source>PIVFirstEnergy</source>
        <translation>PIV-Energie 1</translation>
    </message>
    <message>
        <source>No.BurstCycle</source>
        <translation>Anzahl Burst-Zyklen</translation>
    </message>
    <message>
        <source>Editor</source>
        <translation>Programmeditor</translation>
    </message>
    <message>
        <source>An unsaved draft was restored.</source>
        <translation>Ein nicht gespeicherter Entwurf wurde wiederhergestellt.</translation>
    </message>
    <message>
        <source>Program Progress</source>
        <translation>Programmfortschritt</translation>
    </message>
    <message>
        <source>Run Program</source>
        <translation>Programm ausführen</translation>
    </message>
    <message>
        <source>Load Burst Editor</source>
        <translation>Burst-Editor öffnen</translation>
    </message>
    <message>
        <source>Command List</source>
        <translation>Befehlsliste</translation>
    </message>
    <message>
        <source>Get from List</source>
        <translation>Aus Liste holen</translation>
    </message>
    <message>
        <source>Put in List</source>
        <translation>In Liste aufnehmen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>The command list %1 cannot be loaded: %2. The list starts empty; the file is kept as it is unless the list is changed.</source>
        <translation>Die Befehlsliste %1 kann nicht geladen werden: %2. Die Liste beginnt leer; die Datei bleibt unverändert, solange die Liste nicht geändert wird.</translation>
    </message>
    <message>
        <source>it holds characters that are not text</source>
        <translation>sie enthält Zeichen, die kein Text sind</translation>
    </message>
    <message>
        <source>line %1 has no closing quote</source>
        <translation>Zeile %1 hat kein schließendes Anführungszeichen</translation>
    </message>
    <message>
        <source>The Program has been successfully completed</source>
        <translation>Das Programm wurde erfolgreich abgeschlossen</translation>
    </message>
    <message>
        <source>Program completed !</source>
        <translation>Programm abgeschlossen!</translation>
    </message>
    <message>
        <source>Please Select an item from the Right side COMMAND LIST</source>
        <translation>Bitte einen Eintrag aus der BEFEHLSLISTE rechts auswählen</translation>
    </message>
    <message>
        <source>Please select items from the EDITOR to put be in the COMMAND LIST</source>
        <translation>Bitte Zeilen im EDITOR auswählen, die in die BEFEHLSLISTE aufgenommen werden sollen</translation>
    </message>
    <message>
        <source>Code is already present in the reserve</source>
        <translation>Der Befehl ist bereits in der Liste vorhanden</translation>
    </message>
    <message>
        <source>Select an item from the Rightside COMMAND LIST to delete</source>
        <translation>Zum Löschen einen Eintrag aus der BEFEHLSLISTE rechts auswählen</translation>
    </message>
    <message>
        <source>Do you want to remove the current item</source>
        <translation>Soll der ausgewählte Eintrag entfernt werden?</translation>
    </message>
    <message>
        <source>DELETE ?</source>
        <translation>LÖSCHEN?</translation>
    </message>
    <message>
        <source>The file %1 cannot be loaded: %2. Nothing was changed.</source>
        <translation>Die Datei %1 kann nicht geladen werden: %2. Es wurde nichts geändert.</translation>
    </message>
    <message>
        <source>Error !</source>
        <translation>Fehler!</translation>
    </message>
    <message>
        <source>The program could not be saved in %1</source>
        <translation>Das Programm konnte nicht in %1 gespeichert werden</translation>
    </message>
    <message>
        <source>Program</source>
        <translation>Programm</translation>
    </message>
    <message>
        <source>Pro Files (*.Pro)|*.Pro|All Files (*.*)|*.*</source>
        <translation>Pro-Dateien (*.Pro)|*.Pro|Alle Dateien (*.*)|*.*</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>Datei öffnen</translation>
    </message>
    <message>
        <source>Save File</source>
        <translation>Datei speichern</translation>
    </message>
    <message>
        <source>Save File As .. </source>
        <translation>Datei speichern unter … </translation>
    </message>
</context>
<context>
    <name>frmSettings</name>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Param Files (*.Par)|*.Par|All Files (*.*)|*.*</source>
        <translation>Parameterdateien (*.Par)|*.Par|Alle Dateien (*.*)|*.*</translation>
    </message>
    <message>
        <source>Save File As .. </source>
        <translation>Datei speichern unter … </translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>Datei öffnen</translation>
    </message>
    <message>
        <source>Parameter File</source>
        <translation>Parameterdatei</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Fortschritt</translation>
    </message>
    <message>
        <source>&amp;Proceed</source>
        <translation>&amp;Ausführen</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>A&amp;bbrechen</translation>
    </message>
    <message>
        <source>The file %1 cannot be loaded: %2. No settings were loaded.</source>
        <translation>Die Datei %1 kann nicht geladen werden: %2. Es wurden keine Einstellungen geladen.</translation>
    </message>
    <message>
        <source>Error !</source>
        <translation>Fehler!</translation>
    </message>
    <message>
        <source>No settings were loaded from the file.</source>
        <translation>Aus der Datei wurden keine Einstellungen geladen.</translation>
    </message>
    <message>
        <source>Set these values as current settings ?</source>
        <translation>Diese Werte als aktuelle Einstellungen setzen?</translation>
    </message>
    <message>
        <source>Save these values in a file ?</source>
        <translation>Diese Werte in einer Datei speichern?</translation>
    </message>
    <message>
        <source>Problem in getting Current setting.. Retry !</source>
        <translation>Problem beim Lesen des Stroms. Erneut versuchen!</translation>
    </message>
    <message>
        <source>Problem in getting Internal Frequency.. Retry !</source>
        <translation>Problem beim Lesen der internen Frequenz. Erneut versuchen!</translation>
    </message>
    <message>
        <source>Problem in getting QSW Offtime.. Retry !</source>
        <translation>Problem beim Lesen der Güteschalter-Auszeit. Erneut versuchen!</translation>
    </message>
    <message>
        <source>Problem in getting Diode Mode.. Retry !</source>
        <translation>Problem beim Lesen des Diodenmodus. Erneut versuchen!</translation>
    </message>
    <message>
        <source>Problem in getting FPS status.. Retry !</source>
        <translation>Problem beim Lesen des FPS-Status. Erneut versuchen!</translation>
    </message>
    <message>
        <source>Problem in getting Frequency Source.. Retry !</source>
        <translation>Problem beim Lesen der Frequenzquelle. Erneut versuchen!</translation>
    </message>
    <message>
        <source>Error Occured in Pulse Energy</source>
        <translation>Fehler bei der Pulsenergie</translation>
    </message>
    <message>
        <source>Problem in getting Pulse Energy.. Retry !</source>
        <translation>Problem beim Lesen der Pulsenergie. Erneut versuchen!</translation>
    </message>
    <message>
        <source>Problem in getting PIV status.. Retry !</source>
        <translation>Problem beim Lesen des PIV-Status. Erneut versuchen!</translation>
    </message>
    <message>
        <source>Problem in getting PIV First Delay.. Retry !</source>
        <translation>Problem beim Lesen der PIV-Erstverzögerung. Erneut versuchen!</translation>
    </message>
    <message>
        <source>Problem in getting Second Offtime.. Retry !</source>
        <translation>Problem beim Lesen der zweiten Auszeit. Erneut versuchen!</translation>
    </message>
    <message>
        <source>Problem in getting Attenuation Percentage.. Retry !</source>
        <translation>Problem beim Lesen der Abschwächung in Prozent. Erneut versuchen!</translation>
    </message>
    <message>
        <source>The Settings could not be saved in %1</source>
        <translation>Die Einstellungen konnten nicht in %1 gespeichert werden</translation>
    </message>
    <message>
        <source>The Settings are Saved in %1</source>
        <translation>Die Einstellungen wurden in %1 gespeichert</translation>
    </message>
    <message>
        <source>Values are Loaded Successfully</source>
        <translation>Die Werte wurden erfolgreich geladen</translation>
    </message>
</context>
<context>
    <name>frmsubadmin</name>
    <message>
        <source>Get the error enables</source>
        <translation>Fehlerfreigaben lesen</translation>
    </message>
    <message>
        <source>Set the error enables</source>
        <translation>Fehlerfreigaben setzen</translation>
    </message>
    <message>
        <source>Get the inputs</source>
        <translation>Eingänge lesen</translation>
    </message>
    <message>
        <source>Set the inputs</source>
        <translation>Eingänge setzen</translation>
    </message>
    <message>
        <source>Diode Temp Warning</source>
        <translation>Warnung Diodentemp.</translation>
    </message>
    <message>
        <source>Chiller Temp Warning</source>
        <translation>Warnung Kühlertemp.</translation>
    </message>
    <message>
        <source>SHG Temp Warning</source>
        <translation>Warnung SHG-Temp.</translation>
    </message>
    <message>
        <source>THG Temp Warning</source>
        <translation>Warnung THG-Temp.</translation>
    </message>
    <message>
        <source>4HG Temp Warning</source>
        <translation>Warnung 4HG-Temp.</translation>
    </message>
    <message>
        <source>5HG Temp Warning</source>
        <translation>Warnung 5HG-Temp.</translation>
    </message>
    <message>
        <source>QSW Temp Warning</source>
        <translation>Warnung Güteschaltertemp.</translation>
    </message>
    <message>
        <source>Laser Crys Temp Warning</source>
        <translation>Warnung Laserkristalltemp.</translation>
    </message>
    <message>
        <source>Wet # 2</source>
        <translation>Nässe Nr. 2</translation>
    </message>
    <message>
        <source>Flow # 2</source>
        <translation>Durchfluss Nr. 2</translation>
    </message>
    <message>
        <source>Wet # 1</source>
        <translation>Nässe Nr. 1</translation>
    </message>
    <message>
        <source>Flow # 1</source>
        <translation>Durchfluss Nr. 1</translation>
    </message>
    <message>
        <source>External Gate</source>
        <translation>Externes Gate</translation>
    </message>
    <message>
        <source>External Sync</source>
        <translation>Externe Synchronisation</translation>
    </message>
    <message>
        <source>External Frequency</source>
        <translation>Externe Frequenz</translation>
    </message>
    <message>
        <source>On</source>
        <translation>Ein</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>Sub Setting</source>
        <translation>Untereinstellungen</translation>
    </message>
    <message>
        <source>Error Enable</source>
        <translation>Fehlerfreigabe</translation>
    </message>
    <message>
        <source>Get</source>
        <translation>Lesen</translation>
    </message>
    <message>
        <source>Set</source>
        <translation>Setzen</translation>
    </message>
    <message>
        <source>Important Note: please use the &quot;Get&quot; Command before any changes!</source>
        <translation>Wichtiger Hinweis: Vor jeder Änderung bitte „Lesen“ verwenden!</translation>
    </message>
    <message>
        <source>The error enables had not been read. They now show the controller&apos;s settings: change them and press Set again.</source>
        <translation>Die Fehlerfreigaben waren nicht gelesen. Sie zeigen jetzt die Einstellungen der Steuerung: ändern und erneut „Setzen“ drücken.</translation>
    </message>
    <message>
        <source>The input switches had not been read. They now show the controller&apos;s settings: change them and press Set again.</source>
        <translation>Die Eingangsschalter waren nicht gelesen. Sie zeigen jetzt die Einstellungen der Steuerung: ändern und erneut „Setzen“ drücken.</translation>
    </message>
</context>
</TS>
