<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>main</name>
    <message>
        <source>Qt&apos;s own options (-platform, -style, -stylesheet, -reverse, ...) are accepted too.</source>
        <translation>Die eigenen Optionen von Qt (-platform, -style, -stylesheet, -reverse, ...) werden ebenfalls angenommen.</translation>
    </message>
    <message>
        <source>Print the program&apos;s and Qt&apos;s versions.</source>
        <translation>Gibt die Versionen des Programms und von Qt aus.</translation>
    </message>
    <message>
        <source>Write every frame sent and received to &lt;file&gt; (service work).</source>
        <translation>Schreibt jeden gesendeten und empfangenen Rahmen in &lt;Datei&gt; (Servicearbeiten).</translation>
    </message>
    <message>
        <source>file</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Turn remote control on at start, on &lt;port&gt; of the loopback addresses (usually 5025).</source>
        <translation>Schaltet die Fernsteuerung beim Start ein, auf &lt;Port&gt; der Loopback-Adressen (meist 5025).</translation>
    </message>
    <message>
        <source>port</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Print the path of the remote control&apos;s token file, where scripts read the token.</source>
        <translation>Gibt den Pfad der Token-Datei der Fernsteuerung aus, aus der Skripte das Token lesen.</translation>
    </message>
    <message>
        <source>Show the panel in &lt;language&gt; (en, de, ...) instead of the desktop&apos;s language or the one chosen in Options.</source>
        <translation>Zeigt die Anzeige in &lt;Sprache&gt; (en, de, ...) statt in der Sprache des Desktops oder der unter Optionen gewählten.</translation>
    </message>
    <message>
        <source>language</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>Try &apos;laser-controller --help&apos;.</source>
        <translation>Siehe &apos;laser-controller --help&apos;.</translation>
    </message>
    <message>
        <source>unexpected argument &apos;%1&apos;</source>
        <translation>unerwartetes Argument &apos;%1&apos;</translation>
    </message>
    <message>
        <source>There is no token there yet: it is made when remote control is first turned on.</source>
        <translation>Dort gibt es noch kein Token: Es wird beim ersten Einschalten der Fernsteuerung angelegt.</translation>
    </message>
    <message>
        <source>--remote needs a port number from 1 to 65535</source>
        <translation>--remote braucht eine Portnummer von 1 bis 65535</translation>
    </message>
    <message>
        <source>there is no translation for &apos;%1&apos; (there are: %2)</source>
        <translation>für &apos;%1&apos; gibt es keine Übersetzung (vorhanden: %2)</translation>
    </message>
    <message>
        <source>The line trace cannot be written to %1: %2. The program runs without it.</source>
        <translation>Die Leitungsaufzeichnung kann nicht nach %1 geschrieben werden: %2. Das Programm läuft ohne sie.</translation>
    </message>
    <message>
        <source>Remote control cannot be turned on. %1</source>
        <translation>Die Fernsteuerung kann nicht eingeschaltet werden. %1</translation>
    </message>
</context>
</TS>
