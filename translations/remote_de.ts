<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>RemoteCommands</name>
    <message>
        <source>Ramp by %1 to %2 A
current: %3 A</source>
        <translation>Rampe von %1 auf %2 A
Strom: %3 A</translation>
    </message>
</context>
<context>
    <name>RemoteControl</name>
    <message>
        <source>remote on, 1 client</source>
        <translation>Fernsteuerung an, 1 Client</translation>
    </message>
    <message>
        <source>remote on, %1 clients</source>
        <translation>Fernsteuerung an, %1 Clients</translation>
    </message>
    <message>
        <source>Remote Control &amp;Token...</source>
        <translation>&amp;Token der Fernsteuerung...</translation>
    </message>
    <message>
        <source>Remote control cannot be turned on. </source>
        <translation>Die Fernsteuerung kann nicht eingeschaltet werden. </translation>
    </message>
    <message>
        <source>Error !</source>
        <translation>Fehler !</translation>
    </message>
    <message>
        <source>Remote control</source>
        <translation>Fernsteuerung</translation>
    </message>
    <message>
        <source>Remote &amp;Control (port %1)</source>
        <translation>&amp;Fernsteuerung (Port %1)</translation>
    </message>
    <message>
        <source>Remote Control</source>
        <translation>Fernsteuerung</translation>
    </message>
    <message>
        <source>Remote control listens on 127.0.0.1 and ::1, port %1.
A client first sends the line  AUTH &lt;token&gt;  with this token:</source>
        <translation>Die Fernsteuerung wartet auf 127.0.0.1 und ::1, Port %1.
Ein Client sendet zuerst die Zeile  AUTH &lt;token&gt;  mit diesem Token:</translation>
    </message>
    <message>
        <source>Token</source>
        <translation>Token</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>RemoteServer</name>
    <message>
        <source>Remote control listens on the loopback addresses only (127.0.0.1 and ::1), not on %1.</source>
        <translation>Die Fernsteuerung wartet nur auf den Loopback-Adressen (127.0.0.1 und ::1), nicht auf %1.</translation>
    </message>
    <message>
        <source>Port %1 on %2: %3</source>
        <translation>Port %1 auf %2: %3</translation>
    </message>
</context>
<context>
    <name>RemoteToken</name>
    <message>
        <source>%1 is a link; remove it and turn remote control on again.</source>
        <translation>%1 ist ein Verweis; entfernen Sie ihn und schalten Sie die Fernsteuerung erneut ein.</translation>
    </message>
    <message>
        <source>%1 is not a regular file; remove it and turn remote control on again.</source>
        <translation>%1 ist keine gewöhnliche Datei; entfernen Sie sie und schalten Sie die Fernsteuerung erneut ein.</translation>
    </message>
    <message>
        <source>%1 belongs to another user; remove it and turn remote control on again.</source>
        <translation>%1 gehört einem anderen Benutzer; entfernen Sie die Datei und schalten Sie die Fernsteuerung erneut ein.</translation>
    </message>
    <message>
        <source>The folder %1 cannot be made.</source>
        <translation>Der Ordner %1 kann nicht angelegt werden.</translation>
    </message>
    <message>
        <source>%1 cannot be written: %2</source>
        <translation>%1 kann nicht geschrieben werden: %2</translation>
    </message>
</context>
</TS>
