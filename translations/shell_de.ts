<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>LanguageMenu</name>
    <message>
        <source>&amp;Language</source>
        <translation>&amp;Sprache</translation>
    </message>
    <message>
        <source>&amp;Desktop&apos;s Language</source>
        <translation>Sprache des &amp;Desktops</translation>
    </message>
    <message>
        <source>The panel shows %1 when the program is next started.</source>
        <translation>Die Anzeige erscheint ab dem nächsten Programmstart auf %1.</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
</context>
<context>
    <name>LineKeeper</name>
    <message>
        <source>Reconnect</source>
        <translation>Neu verbinden</translation>
    </message>
    <message>
        <source>Open the lost serial port again now</source>
        <translation>Die verlorene serielle Schnittstelle jetzt wieder öffnen</translation>
    </message>
    <message>
        <source>no serial number</source>
        <translation>keine Seriennummer</translation>
    </message>
    <message>
        <source>serial number %1</source>
        <translation>Seriennummer %1</translation>
    </message>
    <message>
        <source>Nothing was opened: another device (%1) is at %2, not the laser&apos;s adapter (%3). Plug the laser&apos;s adapter in; it is opened as soon as it is back, under whatever name.</source>
        <translation>Nichts wurde geöffnet: An %2 ist ein anderes Gerät (%1), nicht der Adapter des Lasers (%3). Stecken Sie den Adapter des Lasers ein; er wird geöffnet, sobald er zurück ist, unter welchem Namen auch immer.</translation>
    </message>
    <message>
        <source>A device that tells nothing of itself is at %1, where the laser&apos;s adapter (%2) was. If it is not the laser&apos;s, opening it may reset it.
Open %1 as the laser&apos;s line?</source>
        <translation>An %1, wo der Adapter des Lasers (%2) war, ist ein Gerät, das nichts über sich mitteilt. Gehört es nicht zum Laser, kann das Öffnen es zurücksetzen.
%1 als Leitung des Lasers öffnen?</translation>
    </message>
    <message>
        <source>Port %1 lost: another device (%2) is there; waiting for the laser&apos;s adapter (%3)</source>
        <translation>Port %1 verloren: Dort ist ein anderes Gerät (%2); warte auf den Adapter des Lasers (%3)</translation>
    </message>
    <message>
        <source>Port %1 lost: a device that tells nothing of itself is there; waiting for the laser&apos;s adapter (%2). Reconnect asks before opening it</source>
        <translation>Port %1 verloren: Dort ist ein Gerät, das nichts über sich mitteilt; warte auf den Adapter des Lasers (%2). „Neu verbinden“ fragt, bevor es geöffnet wird</translation>
    </message>
</context>
<context>
    <name>LineStatusBar</name>
    <message>
        <source>Administrator</source>
        <translation>Administrator</translation>
    </message>
    <message>
        <source>Sub-administrator</source>
        <translation>Unteradministrator</translation>
    </message>
    <message>
        <source>User</source>
        <translation>Benutzer</translation>
    </message>
    <message>
        <source>not logged in</source>
        <translation>nicht angemeldet</translation>
    </message>
    <message>
        <source>Line state</source>
        <translation>Leitungszustand</translation>
    </message>
    <message>
        <source>Reconnect</source>
        <translation>Neu verbinden</translation>
    </message>
    <message>
        <source>Open the lost serial port again now</source>
        <translation>Die verlorene serielle Schnittstelle jetzt wieder öffnen</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>%1 min %2 s</source>
        <translation>%1 min %2 s</translation>
    </message>
    <message>
        <source>%1 h %2 min</source>
        <translation>%1 h %2 min</translation>
    </message>
    <message>
        <source>last good reply %1 ago</source>
        <translation>letzte gültige Antwort vor %1</translation>
    </message>
    <message>
        <source>no good reply yet</source>
        <translation>noch keine gültige Antwort</translation>
    </message>
    <message>
        <source>Line idle</source>
        <translation>Leitung ruht</translation>
    </message>
    <message>
        <source>Line OK, %1</source>
        <translation>Leitung OK, %1</translation>
    </message>
    <message>
        <source>Replies failing, %1</source>
        <translation>Antworten fehlerhaft, %1</translation>
    </message>
    <message>
        <source>No reply, %1</source>
        <translation>Keine Antwort, %1</translation>
    </message>
    <message>
        <source>Port %1 lost: reconnecting…</source>
        <translation>Port %1 verloren: verbinde neu…</translation>
    </message>
    <message>
        <source>Port: %1</source>
        <translation>Port: %1</translation>
    </message>
    <message>
        <source>%1 (lost)</source>
        <translation>%1 (verloren)</translation>
    </message>
    <message>
        <source>none</source>
        <comment>port</comment>
        <translation>keiner</translation>
    </message>
    <message>
        <source>Role: %1</source>
        <translation>Rolle: %1</translation>
    </message>
    <message>
        <source>Keypad: %1</source>
        <translation>Tastenfeld: %1</translation>
    </message>
    <message>
        <source>Remote (LCD locked)</source>
        <translation>Fernbetrieb (LCD gesperrt)</translation>
    </message>
    <message>
        <source>Dual (LCD unlocked)</source>
        <translation>Dualbetrieb (LCD entsperrt)</translation>
    </message>
    <message>
        <source>1 warning</source>
        <translation>1 Warnung</translation>
    </message>
    <message>
        <source>%1 warnings</source>
        <translation>%1 Warnungen</translation>
    </message>
</context>
<context>
    <name>Memoryaccess</name>
    <message>
        <source>Mem Files (*.Mem)</source>
        <translation>Mem-Dateien (*.Mem)</translation>
    </message>
    <message>
        <source>All Files (*.*)</source>
        <translation>Alle Dateien (*.*)</translation>
    </message>
    <message>
        <source>Form1</source>
        <translation>Speicherzugriff</translation>
    </message>
    <message>
        <source>Read from Memory</source>
        <translation>Aus Speicher lesen</translation>
    </message>
    <message>
        <source>Write to Memory</source>
        <translation>In Speicher schreiben</translation>
    </message>
    <message>
        <source>%v / %m blocks</source>
        <translation>%v / %m Blöcke</translation>
    </message>
    <message>
        <source>Blocks copied</source>
        <translation>Kopierte Blöcke</translation>
    </message>
    <message>
        <source>Copies the laser&apos;s 2 KB memory into a .Mem file, or a .Mem file into it.</source>
        <translation>Kopiert den 2-KB-Speicher des Lasers in eine .Mem-Datei oder eine .Mem-Datei in den Speicher.</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopiervorgang</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Stop after the block in progress (Esc)</source>
        <translation>Nach dem laufenden Block anhalten (Esc)</translation>
    </message>
    <message>
        <source>Save Memory into file .. </source>
        <translation>Speicherinhalt in Datei speichern .. </translation>
    </message>
    <message>
        <source>Reading the memory ...</source>
        <translation>Speicher wird gelesen ...</translation>
    </message>
    <message>
        <source>Stopped by the operator at block %1 of %2: no file was written.</source>
        <translation>Vom Bediener bei Block %1 von %2 angehalten: Es wurde keine Datei geschrieben.</translation>
    </message>
    <message>
        <source>Reading stopped at block %1 of %2: no file was written.</source>
        <translation>Lesen bei Block %1 von %2 abgebrochen: Es wurde keine Datei geschrieben.</translation>
    </message>
    <message>
        <source>Memory Reading Failed.. Please Retry</source>
        <translation>Lesen des Speichers fehlgeschlagen.. Bitte erneut versuchen</translation>
    </message>
    <message>
        <source>The file could not be written.</source>
        <translation>Die Datei konnte nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>The memory was read but could not be saved in %1: %2</source>
        <translation>Der Speicher wurde gelesen, konnte aber nicht in %1 gespeichert werden: %2</translation>
    </message>
    <message>
        <source>Memory read into the file.</source>
        <translation>Speicher in die Datei gelesen.</translation>
    </message>
    <message>
        <source>Memory is copied sucessfully in %1</source>
        <translation>Speicher wurde erfolgreich nach %1 kopiert</translation>
    </message>
    <message>
        <source>is damaged: its quoted image has no end</source>
        <translation>ist beschädigt: Das Abbild in Anführungszeichen hat kein Ende</translation>
    </message>
    <message>
        <source>holds no memory image</source>
        <translation>enthält kein Speicherabbild</translation>
    </message>
    <message>
        <source>is damaged: character %1 of its image (&quot;%2&quot;) is not a hex digit</source>
        <translation>ist beschädigt: Zeichen %1 des Abbilds („%2“) ist keine Hexadezimalziffer</translation>
    </message>
    <message>
        <source>holds %1 digits, more than the %2 of the controller&apos;s memory</source>
        <translation>enthält %1 Ziffern, mehr als die %2 des Steuerungsspeichers</translation>
    </message>
    <message>
        <source>holds %1 digits, which is not a whole number of words (4 digits each)</source>
        <translation>enthält %1 Ziffern, keine ganze Zahl von Wörtern (je 4 Ziffern)</translation>
    </message>
    <message>
        <source>Open File to Write into Memory</source>
        <translation>Datei zum Schreiben in den Speicher öffnen</translation>
    </message>
    <message>
        <source>Are you Sure to Write %1 into Memory</source>
        <translation>%1 wirklich in den Speicher schreiben</translation>
    </message>
    <message>
        <source>Write Memory ??</source>
        <translation>Speicher schreiben ??</translation>
    </message>
    <message>
        <source>%1 cannot be read as a memory image: %2. Nothing was written.</source>
        <translation>%1 kann nicht als Speicherabbild gelesen werden: %2. Es wurde nichts geschrieben.</translation>
    </message>
    <message>
        <source>it is too large</source>
        <translation>die Datei ist zu groß</translation>
    </message>
    <message>
        <source>%1 %2. Nothing was written.</source>
        <translation>%1 %2. Es wurde nichts geschrieben.</translation>
    </message>
    <message>
        <source>Writing the memory ...</source>
        <translation>Speicher wird geschrieben ...</translation>
    </message>
    <message>
        <source>no block is in the controller</source>
        <translation>kein Block ist in der Steuerung</translation>
    </message>
    <message>
        <source>the first block is in the controller</source>
        <translation>der erste Block ist in der Steuerung</translation>
    </message>
    <message>
        <source>the first %1 blocks are in the controller</source>
        <translation>die ersten %1 Blöcke sind in der Steuerung</translation>
    </message>
    <message>
        <source>Stopped by the operator at block %1 of %2: %3</source>
        <translation>Vom Bediener bei Block %1 von %2 angehalten: %3</translation>
    </message>
    <message>
        <source>Writing stopped at block %1 of %2: %3</source>
        <translation>Schreiben bei Block %1 von %2 abgebrochen: %3</translation>
    </message>
    <message>
        <source>Memory Writing Failed.. Please Retry</source>
        <translation>Schreiben des Speichers fehlgeschlagen.. Bitte erneut versuchen</translation>
    </message>
    <message>
        <source>Failed..</source>
        <translation>Fehlgeschlagen..</translation>
    </message>
    <message>
        <source>Memory written from the file.</source>
        <translation>Speicher aus der Datei geschrieben.</translation>
    </message>
    <message>
        <source>Memory is written successfully from %1</source>
        <translation>Speicher wurde erfolgreich aus %1 geschrieben</translation>
    </message>
</context>
<context>
    <name>StaleValues</name>
    <message>
        <source>not refreshed since %1</source>
        <translation>nicht aktualisiert seit %1</translation>
    </message>
</context>
<context>
    <name>frm1Main</name>
    <message>
        <source>&amp;Options</source>
        <translation>&amp;Optionen</translation>
    </message>
    <message>
        <source>Load settings from File</source>
        <translation>Einstellungen aus Datei laden</translation>
    </message>
    <message>
        <source>Save Settings to File</source>
        <translation>Einstellungen in Datei speichern</translation>
    </message>
    <message>
        <source>The line to the controller is busy with another exchange. Please try again in a moment.</source>
        <translation>Die Leitung zur Steuerung ist mit einem anderen Austausch beschäftigt. Bitte gleich noch einmal versuchen.</translation>
    </message>
    <message>
        <source>Dual Mode   (Unlock LCD)</source>
        <translation>Dualbetrieb   (LCD entsperren)</translation>
    </message>
    <message>
        <source>Remote Mode   (Lock LCD)</source>
        <translation>Fernbetrieb   (LCD sperren)</translation>
    </message>
    <message>
        <source>&amp;Panel Theme</source>
        <translation>F&amp;arbschema</translation>
    </message>
    <message>
        <source>&amp;Light</source>
        <translation>&amp;Hell</translation>
    </message>
    <message>
        <source>&amp;Dark</source>
        <translation>&amp;Dunkel</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>Ho&amp;me</source>
        <translation>&amp;Übersicht</translation>
    </message>
    <message>
        <source>&amp;Diode</source>
        <translation>&amp;Diode</translation>
    </message>
    <message>
        <source>&amp;Chiller</source>
        <translation>&amp;Kühler</translation>
    </message>
    <message>
        <source>H&amp;armonic</source>
        <translation>&amp;Harmonische</translation>
    </message>
    <message>
        <source>&amp;Crystal Positon</source>
        <translation>&amp;Kristallposition</translation>
    </message>
    <message>
        <source>&amp;Beam Seperation Position</source>
        <translation>&amp;Strahltrennungsposition</translation>
    </message>
    <message>
        <source>&amp;Phase Matching</source>
        <translation>&amp;Phasenanpassung</translation>
    </message>
    <message>
        <source>&amp;Wavelength</source>
        <translation>&amp;Wellenlänge</translation>
    </message>
    <message>
        <source>&amp;Crystal &amp;Temperature Settings</source>
        <translation>Kristall&amp;temperatur-Einstellungen</translation>
    </message>
    <message>
        <source>&amp;Twin Pulse</source>
        <translation>Doppel&amp;puls</translation>
    </message>
    <message>
        <source>&amp;FPS</source>
        <translation>&amp;FPS</translation>
    </message>
    <message>
        <source>Po&amp;wer Attenuator</source>
        <translation>&amp;Leistungsabschwächer</translation>
    </message>
    <message>
        <source>B&amp;urst Editor</source>
        <translation>&amp;Burst-Editor</translation>
    </message>
    <message>
        <source>P&amp;rogram</source>
        <translation>P&amp;rogramm</translation>
    </message>
    <message>
        <source>Hel&amp;p</source>
        <translation>H&amp;ilfe</translation>
    </message>
    <message>
        <source>&amp;Trouble Shooting</source>
        <translation>&amp;Fehlersuche</translation>
    </message>
    <message>
        <source>&amp;LASER Manual</source>
        <translation>&amp;LASER-Handbuch</translation>
    </message>
    <message>
        <source>&amp;Software Manual</source>
        <translation>&amp;Software-Handbuch</translation>
    </message>
    <message>
        <source>LASER System &amp;Info</source>
        <translation>LASER-System-&amp;Info</translation>
    </message>
    <message>
        <source>&amp;Set Up</source>
        <translation>&amp;Einrichtung</translation>
    </message>
    <message>
        <source>Settings-&amp;1   (Diode Temp-cal Wind-en Hi-temp)</source>
        <translation>Einstellungen &amp;1   (Diode, Temp.-Kal., Fenster-Freig., Übertemp.)</translation>
    </message>
    <message>
        <source>Settings-&amp;2   (Motor FPS-table)</source>
        <translation>Einstellungen &amp;2   (Motor, FPS-Tabelle)</translation>
    </message>
    <message>
        <source>Settings-&amp;3   (Info-Screen  Err-enable PIV-table )</source>
        <translation>Einstellungen &amp;3   (Info-Bildschirm, Fehlerfreigabe, PIV-Tabelle)</translation>
    </message>
    <message>
        <source>&amp;Memory (2K)  Read Write</source>
        <translation>&amp;Speicher (2K)  lesen/schreiben</translation>
    </message>
    <message>
        <source>Su&amp;b Admin</source>
        <translation>&amp;Unteradministrator</translation>
    </message>
    <message>
        <source>Toolbar1</source>
        <translation>Symbolleiste</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>ÜBERSICHT</translation>
    </message>
    <message>
        <source>Home Screen</source>
        <translation>Zur Übersicht</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Lock LCD</source>
        <translation>LCD sperren</translation>
    </message>
    <message>
        <source>Lock LCD Keypad (Remote Mode of Operation)</source>
        <translation>LCD-Tastenfeld sperren (Fernbetrieb)</translation>
    </message>
    <message>
        <source>Unlock LCD</source>
        <translation>LCD frei</translation>
    </message>
    <message>
        <source>Unlock LCD Keypad (Dual Mode of Operation)</source>
        <translation>LCD-Tastenfeld entsperren (Dualbetrieb)</translation>
    </message>
    <message>
        <source>Diode</source>
        <translation>Diode</translation>
    </message>
    <message>
        <source>Diode Screen</source>
        <translation>Dioden-Bildschirm</translation>
    </message>
    <message>
        <source>Chiller</source>
        <translation>Kühler</translation>
    </message>
    <message>
        <source>Chiller Screen</source>
        <translation>Kühler-Bildschirm</translation>
    </message>
    <message>
        <source>Harmonic</source>
        <translation>Harmonische</translation>
    </message>
    <message>
        <source>Harmonic Screen</source>
        <translation>Harmonische-Bildschirm</translation>
    </message>
    <message>
        <source>Crystal Position</source>
        <translation>Kristallposition</translation>
    </message>
    <message>
        <source>Beam Seperation Position</source>
        <translation>Strahltrennungsposition</translation>
    </message>
    <message>
        <source>Phase Matching</source>
        <translation>Phasenanpassung</translation>
    </message>
    <message>
        <source>Wavelength Tuning</source>
        <translation>Wellenlängenabstimmung</translation>
    </message>
    <message>
        <source>Crystal Temperature Settings</source>
        <translation>Kristalltemperatur-Einstellungen</translation>
    </message>
    <message>
        <source>TwinPulse</source>
        <translation>Doppelpuls</translation>
    </message>
    <message>
        <source>Twin Pulse Screen</source>
        <translation>Doppelpuls-Bildschirm</translation>
    </message>
    <message>
        <source>Pow Atten</source>
        <translation>Abschw.</translation>
    </message>
    <message>
        <source>Power Attenuator Screen</source>
        <translation>Leistungsabschwächer-Bildschirm</translation>
    </message>
    <message>
        <source>Burst Editor</source>
        <translation>Burst</translation>
    </message>
    <message>
        <source>Burst Program Editor</source>
        <translation>Burstprogramm-Editor</translation>
    </message>
    <message>
        <source>Program</source>
        <translation>Programm</translation>
    </message>
    <message>
        <source>Program Editor Screen</source>
        <translation>Programmeditor-Bildschirm</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Handbuch</translation>
    </message>
    <message>
        <source>Software Manual</source>
        <translation>Software-Handbuch</translation>
    </message>
    <message>
        <source>About...</source>
        <translation>Info...</translation>
    </message>
    <message>
        <source>Cannot open file %1</source>
        <translation>Datei %1 kann nicht geöffnet werden</translation>
    </message>
    <message>
        <source>Sorry !</source>
        <translation>Entschuldigung !</translation>
    </message>
    <message>
        <source>No program to open PDF files was found. Install a PDF viewer and the desktop&apos;s opener (xdg-utils).</source>
        <translation>Es wurde kein Programm zum Öffnen von PDF-Dateien gefunden. Installieren Sie einen PDF-Betrachter und den Öffner des Desktops (xdg-utils).</translation>
    </message>
    <message>
        <source>The file does not exist (nor %1).</source>
        <translation>Die Datei existiert nicht (auch nicht %1).</translation>
    </message>
</context>
<context>
    <name>frmControl</name>
    <message>
        <source>Control Status</source>
        <translation>Steuerungsstatus</translation>
    </message>
    <message>
        <source>Power </source>
        <translation>Leistung </translation>
    </message>
    <message>
        <source>Click to turn Diode ON / OFF </source>
        <translation>Klicken, um die Diode EIN / AUS zu schalten </translation>
    </message>
    <message>
        <source>Click to turn Q-SW ON / OFF</source>
        <translation>Klicken, um den Güteschalter EIN / AUS zu schalten</translation>
    </message>
    <message>
        <source>Click to turn Shutter Open / Close</source>
        <translation>Klicken, um den Shutter zu öffnen / zu schließen</translation>
    </message>
    <message>
        <source>Click for Dual / Remote Mode</source>
        <translation>Klicken für Dual- / Fernbetrieb</translation>
    </message>
    <message>
        <source>RESET</source>
        <translation>ZURÜCKSETZEN</translation>
    </message>
    <message>
        <source>Laser Enable</source>
        <translation>Laserfreigabe</translation>
    </message>
    <message>
        <source>Diode</source>
        <translation>Diode</translation>
    </message>
    <message>
        <source>Q - Switch</source>
        <translation>Güteschalter</translation>
    </message>
    <message>
        <source>Shutter</source>
        <translation>Shutter</translation>
    </message>
    <message>
        <source>Access Mode</source>
        <translation>Zugriffsmodus</translation>
    </message>
    <message>
        <source>System Reset</source>
        <translation>System zurücksetzen</translation>
    </message>
    <message>
        <source>Close</source>
        <comment>shutter position</comment>
        <translation>Geschlossen</translation>
    </message>
    <message>
        <source>Open</source>
        <comment>shutter position</comment>
        <translation>Offen</translation>
    </message>
    <message>
        <source>Are you sure to Turn Off the Q-switch ?</source>
        <translation>Güteschalter wirklich ausschalten ?</translation>
    </message>
    <message>
        <source>Wait...</source>
        <translation>Moment...</translation>
    </message>
    <message>
        <source>Are you sure to Turn On the Shutter ?</source>
        <translation>Shutter wirklich öffnen ?</translation>
    </message>
    <message>
        <source>Please UnLock LCD before system reset</source>
        <translation>Bitte vor dem Zurücksetzen des Systems das LCD entsperren</translation>
    </message>
    <message>
        <source>Error !</source>
        <translation>Fehler !</translation>
    </message>
</context>
<context>
    <name>frmInfoScreen</name>
    <message>
        <source>About Corvane Laser Controller</source>
        <translation>Über Corvane Laser Controller</translation>
    </message>
    <message>
        <source>Laser Controller Version 1.6</source>
        <translation>Laser Controller, Version 1.6</translation>
    </message>
    <message>
        <source>LASER Controller: operator software for Corvane diode-pumped, Q-switched lasers.
Copyright LASER Controller developers.
Questions and reports:
developers@laser-controller.org</source>
        <translation>LASER Controller: Bediensoftware für diodengepumpte, gütegeschaltete Laser von Corvane.
Copyright LASER-Controller-Entwickler.
Fragen und Fehlermeldungen:
developers@laser-controller.org</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>frmLogin</name>
    <message>
        <source>used before</source>
        <translation>zuvor benutzt</translation>
    </message>
    <message>
        <source>it holds characters that are not text</source>
        <translation>die Datei enthält Zeichen, die kein Text sind</translation>
    </message>
    <message>
        <source>a quoted field has no closing quote</source>
        <translation>einem Feld in Anführungszeichen fehlt das schließende Anführungszeichen</translation>
    </message>
    <message>
        <source>it is empty</source>
        <translation>die Datei ist leer</translation>
    </message>
    <message>
        <source>it holds no password</source>
        <translation>die Datei enthält kein Passwort</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Anmeldung</translation>
    </message>
    <message>
        <source>User Name</source>
        <translation>Benutzername</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Passwort</translation>
    </message>
    <message>
        <source>CommPort</source>
        <translation>Schnittstelle</translation>
    </message>
    <message>
        <source>Login</source>
        <comment>button</comment>
        <translation>Anmelden</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Change UserName </source>
        <translation>Benutzernamen ändern </translation>
    </message>
    <message>
        <source>A port number, a device name or path, or SIM for the built-in simulated controller.</source>
        <translation>Eine Portnummer, ein Gerätename oder -pfad oder SIM für die eingebaute simulierte Steuerung.</translation>
    </message>
    <message>
        <source>Sorry...!  Your Login is Incorrect. Please try again. </source>
        <translation>Entschuldigung...!  Die Anmeldung ist falsch. Bitte erneut versuchen. </translation>
    </message>
    <message>
        <source>Sorry !</source>
        <translation>Entschuldigung !</translation>
    </message>
    <message>
        <source>There is no serial port %1 on this computer. Check the port name and that the cable or USB adapter is plugged in, then Login again.</source>
        <translation>Auf diesem Computer gibt es keine serielle Schnittstelle %1. Prüfen Sie den Portnamen und ob das Kabel oder der USB-Adapter eingesteckt ist, und melden Sie sich dann erneut an.</translation>
    </message>
    <message>
        <source>Permission to use the serial port %1 was denied. Ask the administrator to add your user to the serial-port group (dialout on most Linux systems: sudo adduser %2 dialout), then log out and in again and start the program.</source>
        <translation>Der Zugriff auf die serielle Schnittstelle %1 wurde verweigert. Bitten Sie den Administrator, Ihren Benutzer in die Gruppe für serielle Schnittstellen aufzunehmen (auf den meisten Linux-Systemen dialout: sudo adduser %2 dialout), melden Sie sich dann ab und wieder an und starten Sie das Programm.</translation>
    </message>
    <message>
        <source>unknown error</source>
        <translation>unbekannter Fehler</translation>
    </message>
    <message>
        <source>The serial port %1 could not be opened: %2.</source>
        <translation>Die serielle Schnittstelle %1 konnte nicht geöffnet werden: %2.</translation>
    </message>
    <message>
        <source>COM%1 is already used by another application.</source>
        <translation>COM%1 wird bereits von einer anderen Anwendung verwendet.</translation>
    </message>
    <message>
        <source>Please Close the application using this Comm Port   or  Try another COM Port and Login. </source>
        <translation>Bitte schließen Sie die Anwendung, die diese Schnittstelle verwendet,   oder  wählen Sie einen anderen COM-Port und melden Sie sich an. </translation>
    </message>
    <message>
        <source>Communication Port is already Open. Please Close other programs using this Comm Port</source>
        <translation>Die Schnittstelle ist bereits geöffnet. Bitte schließen Sie andere Programme, die diese Schnittstelle verwenden</translation>
    </message>
    <message>
        <source>Could not open CommPort..</source>
        <translation>Schnittstelle konnte nicht geöffnet werden..</translation>
    </message>
    <message>
        <source>Incorrect password.. Please Enter Correct Old Password</source>
        <translation>Falsches Passwort.. Bitte das richtige alte Passwort eingeben</translation>
    </message>
    <message>
        <source>A user name or password cannot hold a double quote (&quot;). Nothing was changed.</source>
        <translation>Ein Benutzername oder Passwort darf kein doppeltes Anführungszeichen (&quot;) enthalten. Es wurde nichts geändert.</translation>
    </message>
    <message>
        <source>The new user name and password could not be saved in %1. The old ones are still valid.</source>
        <translation>Der neue Benutzername und das neue Passwort konnten nicht in %1 gespeichert werden. Die alten gelten weiterhin.</translation>
    </message>
    <message>
        <source>New Password is set Successfully</source>
        <translation>Das neue Passwort wurde erfolgreich gesetzt</translation>
    </message>
    <message>
        <source>The stored user name and password in %1 cannot be used: %2. Until that file is repaired or removed, only the built-in logins work and the user name cannot be changed.</source>
        <translation>Der gespeicherte Benutzername und das Passwort in %1 können nicht verwendet werden: %2. Bis diese Datei repariert oder entfernt ist, funktionieren nur die eingebauten Anmeldungen, und der Benutzername kann nicht geändert werden.</translation>
    </message>
    <message>
        <source>Enter Old Passwd</source>
        <translation>Altes Passwort</translation>
    </message>
    <message>
        <source>Enter New Passwd</source>
        <translation>Neues Passwort</translation>
    </message>
    <message>
        <source>Set</source>
        <translation>Setzen</translation>
    </message>
</context>
<context>
    <name>frmWarn</name>
    <message>
        <source>DioTemp</source>
        <translation>Diodentemp.</translation>
    </message>
    <message>
        <source>ChillTemp</source>
        <translation>Kühlertemp.</translation>
    </message>
    <message>
        <source>SHGtemp</source>
        <translation>SHG-Temp.</translation>
    </message>
    <message>
        <source>THGtemp</source>
        <translation>THG-Temp.</translation>
    </message>
    <message>
        <source>4HGtemp</source>
        <translation>4HG-Temp.</translation>
    </message>
    <message>
        <source>5HGtemp</source>
        <translation>5HG-Temp.</translation>
    </message>
    <message>
        <source>Crystemp</source>
        <translation>Kristalltemp.</translation>
    </message>
    <message>
        <source>QswTemp</source>
        <translation>QSW-Temp.</translation>
    </message>
    <message>
        <source>WaterFlow</source>
        <translation>Durchfluss</translation>
    </message>
    <message>
        <source>Waterflow2</source>
        <translation>Durchfluss 2</translation>
    </message>
    <message>
        <source>Level</source>
        <translation>Füllstand</translation>
    </message>
    <message>
        <source>Level2</source>
        <translation>Füllstand 2</translation>
    </message>
    <message>
        <source>Status Monitor</source>
        <translation>Statusmonitor</translation>
    </message>
    <message>
        <source>Warning Indicators</source>
        <translation>Warnanzeigen</translation>
    </message>
    <message>
        <source>%1 fault</source>
        <translation>%1 Fehler</translation>
    </message>
    <message>
        <source>Update Status</source>
        <translation>Status aktualisieren</translation>
    </message>
    <message>
        <source>Last Updated</source>
        <translation>Zuletzt aktualisiert</translation>
    </message>
    <message>
        <source>FAULT</source>
        <translation>FEHLER</translation>
    </message>
</context>
</TS>
