<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>AccessCodeDialog</name>
    <message>
        <source>Enter Password</source>
        <translation>Passwort eingeben</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Invalid Password</source>
        <translation>Ungültiges Passwort</translation>
    </message>
</context>
<context>
    <name>Accessible</name>
    <message>
        <source>ok</source>
        <translation>in Ordnung</translation>
    </message>
    <message>
        <source>off</source>
        <translation>aus</translation>
    </message>
    <message>
        <source>fault</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>caution</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>lost</source>
        <translation>Verbindung verloren</translation>
    </message>
    <message>
        <source>on</source>
        <translation>ein</translation>
    </message>
    <message>
        <source>%1 to %2</source>
        <translation>%1 bis %2</translation>
    </message>
</context>
<context>
    <name>CWNumEdit</name>
    <message>
        <source>Step up</source>
        <translation>Schritt aufwärts</translation>
    </message>
    <message>
        <source>Step down</source>
        <translation>Schritt abwärts</translation>
    </message>
</context>
<context>
    <name>OpenDocument</name>
    <message>
        <source>No program to open this kind of file is installed.</source>
        <translation>Es ist kein Programm installiert, das diese Art Datei öffnen kann.</translation>
    </message>
    <message>
        <source>The desktop&apos;s opener (xdg-open) could not find the file.</source>
        <translation>Das Öffnungsprogramm des Desktops (xdg-open) hat die Datei nicht gefunden.</translation>
    </message>
    <message>
        <source>The desktop&apos;s opener (xdg-open) failed with exit code %1.</source>
        <translation>Das Öffnungsprogramm des Desktops (xdg-open) ist mit Exit-Code %1 gescheitert.</translation>
    </message>
    <message>
        <source>The desktop&apos;s opener (xdg-open) crashed.</source>
        <translation>Das Öffnungsprogramm des Desktops (xdg-open) ist abgestürzt.</translation>
    </message>
    <message>
        <source>The desktop&apos;s opener (xdg-open) could not be started.</source>
        <translation>Das Öffnungsprogramm des Desktops (xdg-open) konnte nicht gestartet werden.</translation>
    </message>
</context>
<context>
    <name>PortNames</name>
    <message>
        <source>serial %1</source>
        <translation>Seriennr. %1</translation>
    </message>
</context>
<context>
    <name>QtDialogs</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;Ja</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;Nein</translation>
    </message>
</context>
<context>
    <name>ScreenBase</name>
    <message>
        <source>An operation is still running. Stop it after the exchange in flight and close the program ?</source>
        <translation>Ein Vorgang läuft noch. Nach dem laufenden Austausch stoppen und das Programm schließen ?</translation>
    </message>
    <message>
        <source>An operation of this window is still running. Stop it after the exchange in flight and close the window ?</source>
        <translation>Ein Vorgang dieses Fensters läuft noch. Nach dem laufenden Austausch stoppen und das Fenster schließen ?</translation>
    </message>
    <message>
        <source>Stop ?</source>
        <translation>Stoppen ?</translation>
    </message>
</context>
<context>
    <name>SmallFile</name>
    <message>
        <source>it is too large (%1 bytes, where at most %2 are expected)</source>
        <translation>sie ist zu groß (%1 Bytes, erwartet werden höchstens %2)</translation>
    </message>
    <message>
        <source>it cannot be read (%1)</source>
        <translation>sie kann nicht gelesen werden (%1)</translation>
    </message>
</context>
<context>
    <name>frmPass</name>
    <message>
        <source>Enter Password</source>
        <translation>Passwort eingeben</translation>
    </message>
    <message>
        <source>Enter Comments for Current Position</source>
        <translation>Kommentar zur aktuellen Position eingeben</translation>
    </message>
    <message>
        <source>Comments</source>
        <translation>Kommentar</translation>
    </message>
</context>
<context>
    <name>frmpassword</name>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
</context>
<context>
    <name>language</name>
    <message>
        <source>English</source>
        <translation>Englisch</translation>
    </message>
    <message>
        <source>German</source>
        <translation>Deutsch</translation>
    </message>
</context>
</TS>
