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
    <name>EventTexts</name>
    <message>
        <source>%1 started</source>
        <translation>%1 gestartet</translation>
    </message>
    <message>
        <source>%1 ended</source>
        <translation>%1 beendet</translation>
    </message>
    <message>
        <source>Run refused before sending at the line &quot;%1&quot;: %2</source>
        <translation>Ablauf vor dem Senden abgelehnt in der Zeile &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Run of 1 line started</source>
        <translation>Ablauf von 1 Zeile gestartet</translation>
    </message>
    <message>
        <source>Run of %1 lines started</source>
        <translation>Ablauf von %1 Zeilen gestartet</translation>
    </message>
    <message>
        <source>Run of 1 line started from %1</source>
        <translation>Ablauf von 1 Zeile gestartet aus %1</translation>
    </message>
    <message>
        <source>Run of %1 lines started from %2</source>
        <translation>Ablauf von %1 Zeilen gestartet aus %2</translation>
    </message>
    <message>
        <source>Run stopped at the line &quot;%1&quot;: %2</source>
        <translation>Ablauf angehalten in der Zeile &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Run ended</source>
        <translation>Ablauf beendet</translation>
    </message>
    <message>
        <source>Burst table of %1 entries and %2 cycles: sending started</source>
        <translation>Burst-Tabelle mit %1 Einträgen und %2 Zyklen: Senden begonnen</translation>
    </message>
    <message>
        <source>Burst table: Stopped by the operator at entry %1 of %2; the number of cycles was sent</source>
        <translation>Burst-Tabelle: vom Bediener angehalten bei Eintrag %1 von %2; die Zahl der Zyklen wurde gesendet</translation>
    </message>
    <message>
        <source>Burst table: Stopped by the operator at entry %1 of %2; the number of cycles was not taken</source>
        <translation>Burst-Tabelle: vom Bediener angehalten bei Eintrag %1 von %2; die Zahl der Zyklen wurde nicht angenommen</translation>
    </message>
    <message>
        <source>Burst table stopped after %1 of %2 entries: the controller did not take entry %3</source>
        <translation>Burst-Tabelle nach %1 von %2 Einträgen abgebrochen: Die Steuerung hat Eintrag %3 nicht angenommen</translation>
    </message>
    <message>
        <source>Burst table stopped after %1 of %2 entries: the controller did not take the end mark or the cycles</source>
        <translation>Burst-Tabelle nach %1 von %2 Einträgen abgebrochen: Die Steuerung hat die Endmarke oder die Zyklen nicht angenommen</translation>
    </message>
    <message>
        <source>Burst table sent</source>
        <translation>Burst-Tabelle gesendet</translation>
    </message>
    <message>
        <source>Memory read into %1: Stopped by the operator at block %2 of %3; no file was written</source>
        <translation>Speicher lesen in %1: vom Bediener angehalten bei Block %2 von %3; keine Datei geschrieben</translation>
    </message>
    <message>
        <source>Memory read into %1 stopped at block %2 of %3</source>
        <translation>Speicher lesen in %1 abgebrochen bei Block %2 von %3</translation>
    </message>
    <message>
        <source>Memory read into %1</source>
        <translation>Speicher gelesen in %1</translation>
    </message>
    <message>
        <source>Memory write from %1: Stopped by the operator at block %2 of %3: no block is in the controller</source>
        <translation>Speicher schreiben aus %1: vom Bediener angehalten bei Block %2 von %3: Kein Block ist in der Steuerung</translation>
    </message>
    <message>
        <source>Memory write from %1: Stopped by the operator at block %2 of %3: the first block is in the controller</source>
        <translation>Speicher schreiben aus %1: vom Bediener angehalten bei Block %2 von %3: Der erste Block ist in der Steuerung</translation>
    </message>
    <message>
        <source>Memory write from %1: Stopped by the operator at block %2 of %3: the first %4 blocks are in the controller</source>
        <translation>Speicher schreiben aus %1: vom Bediener angehalten bei Block %2 von %3: Die ersten %4 Blöcke sind in der Steuerung</translation>
    </message>
    <message>
        <source>Memory write from %1 stopped at block %2 of %3</source>
        <translation>Speicher schreiben aus %1 abgebrochen bei Block %2 von %3</translation>
    </message>
    <message>
        <source>Memory written from %1</source>
        <translation>Speicher geschrieben aus %1</translation>
    </message>
    <message>
        <source>Login refused for the user name &quot;%1&quot;</source>
        <translation>Anmeldung abgelehnt für den Benutzernamen &quot;%1&quot;</translation>
    </message>
    <message>
        <source>&quot;%1&quot; logged in as %2 on port %3</source>
        <translation>&quot;%1&quot; angemeldet als %2 an Port %3</translation>
    </message>
    <message>
        <source>The user&apos;s name and password were changed; the user name is now &quot;%1&quot;</source>
        <translation>Name und Passwort des Benutzers wurden geändert; der Benutzername ist jetzt &quot;%1&quot;</translation>
    </message>
    <message>
        <source>line lost: another device (%1) is at port %2; not opened, waiting for the adapter with %3</source>
        <translation>Leitung verloren: Ein anderes Gerät (%1) ist an Port %2; nicht geöffnet, es wird auf den Adapter mit %3 gewartet</translation>
    </message>
    <message>
        <source>line lost: a device without identity is at port %1; not opened, waiting for the adapter with %2</source>
        <translation>Leitung verloren: Ein Gerät ohne Kennung ist an Port %1; nicht geöffnet, es wird auf den Adapter mit %2 gewartet</translation>
    </message>
    <message>
        <source>line lost: the device of port %1 has gone; reconnecting</source>
        <translation>Leitung verloren: Das Gerät von Port %1 ist weg; die Verbindung wird neu aufgebaut</translation>
    </message>
    <message>
        <source>line back: port %1 open again after %2 s</source>
        <translation>Leitung wieder da: Port %1 nach %2 s wieder offen</translation>
    </message>
    <message>
        <source>line back: port %1 open again after %2 s (the adapter was at port %3)</source>
        <translation>Leitung wieder da: Port %1 nach %2 s wieder offen (der Adapter war an Port %3)</translation>
    </message>
    <message>
        <source>%1: no reply in time</source>
        <translation>%1: keine rechtzeitige Antwort</translation>
    </message>
    <message>
        <source>%1: bad response</source>
        <translation>%1: fehlerhafte Antwort</translation>
    </message>
    <message>
        <source>%1: refused with status %2</source>
        <translation>%1: abgelehnt mit Status %2</translation>
    </message>
    <message>
        <source>%1: damaged reply</source>
        <translation>%1: beschädigte Antwort</translation>
    </message>
    <message>
        <source>%1: port not open</source>
        <translation>%1: Port nicht offen</translation>
    </message>
    <message>
        <source>%1: not sent</source>
        <translation>%1: nicht gesendet</translation>
    </message>
    <message>
        <source>%1: no reply in time (&quot;%2&quot;)</source>
        <translation>%1: keine rechtzeitige Antwort (&quot;%2&quot;)</translation>
    </message>
    <message>
        <source>%1: bad response (&quot;%2&quot;)</source>
        <translation>%1: fehlerhafte Antwort (&quot;%2&quot;)</translation>
    </message>
    <message>
        <source>%1: refused with status %2 (&quot;%3&quot;)</source>
        <translation>%1: abgelehnt mit Status %2 (&quot;%3&quot;)</translation>
    </message>
    <message>
        <source>%1: damaged reply (&quot;%2&quot;)</source>
        <translation>%1: beschädigte Antwort (&quot;%2&quot;)</translation>
    </message>
    <message>
        <source>%1: port not open (&quot;%2&quot;)</source>
        <translation>%1: Port nicht offen (&quot;%2&quot;)</translation>
    </message>
    <message>
        <source>%1: not sent (&quot;%2&quot;)</source>
        <translation>%1: nicht gesendet (&quot;%2&quot;)</translation>
    </message>
    <message>
        <source>%1 warning raised</source>
        <translation>%1: Warnung ausgelöst</translation>
    </message>
    <message>
        <source>%1 warning cleared</source>
        <translation>%1: Warnung aufgehoben</translation>
    </message>
    <message>
        <source>Pump diodes on</source>
        <translation>Pumpdioden ein</translation>
    </message>
    <message>
        <source>Pump diodes off</source>
        <translation>Pumpdioden aus</translation>
    </message>
    <message>
        <source>Shutter open</source>
        <translation>Shutter offen</translation>
    </message>
    <message>
        <source>Shutter closed</source>
        <translation>Shutter geschlossen</translation>
    </message>
    <message>
        <source>Q-switch on</source>
        <translation>Güteschalter ein</translation>
    </message>
    <message>
        <source>Q-switch off</source>
        <translation>Güteschalter aus</translation>
    </message>
    <message>
        <source>Keypad locked</source>
        <translation>Tastenfeld gesperrt</translation>
    </message>
    <message>
        <source>Keypad unlocked</source>
        <translation>Tastenfeld frei</translation>
    </message>
    <message>
        <source>Recording taken over: the copy that recorded (%1) has ended.</source>
        <translation>Aufzeichnung übernommen: Die Kopie, die aufgezeichnet hat (%1), wurde beendet.</translation>
    </message>
    <message>
        <source>The clean-up deleted %1 old rows, but this records file was made by an older version and does not give room back to the disk (%2 unused). Records &gt; Compact Records... converts it once.</source>
        <translation>Die Bereinigung hat %1 alte Zeilen gelöscht, aber diese Aufzeichnungsdatei stammt von einer älteren Version und gibt keinen Platz an den Datenträger zurück (%2 ungenutzt). Aufzeichnungen &gt; Aufzeichnungen komprimieren... wandelt sie einmal um.</translation>
    </message>
    <message>
        <source>The clean-up deleted %1 old rows and gave %2 back to the disk.</source>
        <translation>Die Bereinigung hat %1 alte Zeilen gelöscht und %2 an den Datenträger zurückgegeben.</translation>
    </message>
    <message>
        <source>Records compacted in %1: the file went from %2 to %3 and now gives the room of deleted records back to the disk.</source>
        <translation>Aufzeichnungen in %1 komprimiert: Die Datei schrumpfte von %2 auf %3 und gibt den Platz gelöschter Aufzeichnungen jetzt an den Datenträger zurück.</translation>
    </message>
    <message>
        <source>The records could not be compacted: %1.</source>
        <translation>Die Aufzeichnungen konnten nicht komprimiert werden: %1.</translation>
    </message>
    <message>
        <source>Compacting the records file %1 (%2): recording goes on meanwhile.</source>
        <translation>Die Aufzeichnungsdatei %1 (%2) wird komprimiert: Die Aufzeichnung läuft währenddessen weiter.</translation>
    </message>
    <message>
        <source>The records database was damaged; it was moved aside as %1 and a new one started.</source>
        <translation>Die Aufzeichnungsdatenbank war beschädigt; sie wurde als %1 beiseitegelegt und eine neue begonnen.</translation>
    </message>
    <message>
        <source>The clock was set back by %1 (from %2 to %3); samples of the times recorded twice are kept in the order they were recorded.</source>
        <translation>Die Uhr wurde um %1 zurückgestellt (von %2 auf %3); Messwerte der doppelt aufgezeichneten Zeiten bleiben in der Reihenfolge ihrer Aufzeichnung.</translation>
    </message>
    <message>
        <source>The clock was set ahead by %1: old records are not cleaned up this time.</source>
        <translation>Die Uhr wurde um %1 vorgestellt: Alte Aufzeichnungen werden diesmal nicht bereinigt.</translation>
    </message>
    <message>
        <source>The clock was set back by %1: old records are not cleaned up this time.</source>
        <translation>Die Uhr wurde um %1 zurückgestellt: Alte Aufzeichnungen werden diesmal nicht bereinigt.</translation>
    </message>
    <message>
        <source>Carried over from the damaged file: %1 packed rows of samples, %2 further samples and %3 events; %4 rows could not be read.</source>
        <translation>Aus der beschädigten Datei übernommen: %1 gepackte Zeilen mit Messwerten, %2 weitere Messwerte und %3 Ereignisse; %4 Zeilen waren nicht lesbar.</translation>
    </message>
    <message>
        <source>Carried over from the damaged file: %1 packed rows of samples, %2 further samples and %3 events; %4 rows could not be read, nor the end of the table(s) %5.</source>
        <translation>Aus der beschädigten Datei übernommen: %1 gepackte Zeilen mit Messwerten, %2 weitere Messwerte und %3 Ereignisse; %4 Zeilen waren nicht lesbar, ebenso wenig das Ende der Tabelle(n) %5.</translation>
    </message>
    <message>
        <source>remote control on, port %1 on the loopback addresses</source>
        <translation>Fernsteuerung ein, Port %1 auf den Loopback-Adressen</translation>
    </message>
    <message>
        <source>remote control off</source>
        <translation>Fernsteuerung aus</translation>
    </message>
    <message>
        <source>The token in %1 was %2; a new token has replaced it.</source>
        <translation>Das Token in %1 war %2; ein neues Token hat es ersetzt.</translation>
    </message>
    <message>
        <source>%1: ABORT -&gt; nothing to stop</source>
        <translation>%1: ABORT -&gt; nichts anzuhalten</translation>
    </message>
    <message>
        <source>connection refused: not a loopback address</source>
        <translation>Verbindung abgelehnt: keine Loopback-Adresse</translation>
    </message>
    <message>
        <source>closed: no line for %1 s</source>
        <translation>geschlossen: %1 s lang keine Zeile</translation>
    </message>
    <message>
        <source>closed: a line longer than %1 characters</source>
        <translation>geschlossen: eine Zeile länger als %1 Zeichen</translation>
    </message>
    <message>
        <source>left before the reply to &quot;%1&quot;; the line ran to its end</source>
        <translation>vor der Antwort auf &quot;%1&quot; gegangen; die Zeile lief bis zu ihrem Ende</translation>
    </message>
    <message>
        <source>authenticated</source>
        <translation>angemeldet</translation>
    </message>
    <message>
        <source>AUTH refused: wrong token; the session goes on</source>
        <translation>AUTH abgelehnt: falsches Token; die Sitzung geht weiter</translation>
    </message>
    <message>
        <source>named &quot;%1&quot;</source>
        <translation>benannt &quot;%1&quot;</translation>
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
