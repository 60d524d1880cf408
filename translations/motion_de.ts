<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>FpsTableFrame</name>
    <message>
        <source>FPS Table</source>
        <translation>FPS-Tabelle</translation>
    </message>
    <message>
        <source>Freq. %1</source>
        <translation>Frequenz %1</translation>
    </message>
    <message>
        <source>Frequency</source>
        <translation>Frequenz</translation>
    </message>
    <message>
        <source>Offered to operators</source>
        <translation>Für Bediener freigegeben</translation>
    </message>
    <message>
        <source>Set Selection</source>
        <translation>Auswahl setzen</translation>
    </message>
    <message>
        <source>Get Selection</source>
        <translation>Auswahl lesen</translation>
    </message>
    <message>
        <source>Send FPSTable</source>
        <translation>Tabelle senden</translation>
    </message>
    <message>
        <source>Get FPSTable</source>
        <translation>Tabelle lesen</translation>
    </message>
    <message>
        <source>FPS Table value</source>
        <translation>FPS-Tabellenwert</translation>
    </message>
    <message>
        <source>Each FPS Table value must be from 0 to 255 </source>
        <translation>Jeder FPS-Tabellenwert muss zwischen 0 und 255 liegen </translation>
    </message>
    <message>
        <source>The offered frequencies had not been read. They now show the controller&apos;s selection: change it and press Set Selection again.</source>
        <translation>Die freigegebenen Frequenzen waren nicht gelesen. Sie zeigen jetzt die Auswahl der Steuerung: ändern Sie sie und drücken Sie erneut „Auswahl setzen“.</translation>
    </message>
    <message>
        <source>Freq. %1 offered to operators</source>
        <translation>Frequenz %1 für Bediener freigegeben</translation>
    </message>
    <message>
        <source>FPS Table value %1</source>
        <translation>FPS-Tabellenwert %1</translation>
    </message>
</context>
<context>
    <name>PositionScreen</name>
    <message>
        <source>Current Position</source>
        <translation>Aktuelle Position</translation>
    </message>
    <message>
        <source>Selected Position</source>
        <translation>Gewählte Position</translation>
    </message>
    <message>
        <source>Last Set Position</source>
        <translation>Zuletzt gesetzte Position</translation>
    </message>
    <message>
        <source>its hours could not be read from the controller</source>
        <translation>ihre Stunden konnten nicht von der Steuerung gelesen werden</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>Hour</source>
        <translation>Stunden</translation>
    </message>
    <message>
        <source>Please Select a position</source>
        <translation>Bitte eine Position wählen</translation>
    </message>
    <message>
        <source>Please Select a position from 1 to %1</source>
        <translation>Bitte eine Position von 1 bis %1 wählen</translation>
    </message>
    <message>
        <source>The current position is not known yet. Press &quot;Get&quot; and try again</source>
        <translation>Die aktuelle Position ist noch nicht bekannt. Drücken Sie „Lesen“ und versuchen Sie es erneut</translation>
    </message>
    <message>
        <source>The record of the current position %1 could not be read: %2. Nothing was changed; press Set again.</source>
        <translation>Der Eintrag der aktuellen Position %1 konnte nicht gelesen werden: %2. Es wurde nichts geändert; drücken Sie erneut „Setzen“.</translation>
    </message>
    <message>
        <source>Enter Comments for Current Position </source>
        <translation>Kommentar zur aktuellen Position eingeben </translation>
    </message>
    <message>
        <source>The position history could not be saved to %1: %2</source>
        <translation>Der Positionsverlauf konnte nicht in %1 gespeichert werden: %2</translation>
    </message>
    <message>
        <source>Error !</source>
        <translation>Fehler!</translation>
    </message>
    <message>
        <source>The position history %1 cannot be used: %2. Nothing was changed. Repair the file or move it out of the way, then set the position again.</source>
        <translation>Der Positionsverlauf %1 ist nicht verwendbar: %2. Es wurde nichts geändert. Reparieren oder verschieben Sie die Datei und setzen Sie die Position dann erneut.</translation>
    </message>
    <message>
        <source>Position %1</source>
        <translation>Position %1</translation>
    </message>
</context>
<context>
    <name>StepperFamily</name>
    <message>
        <source>steps can not be empty </source>
        <translation>Schritte dürfen nicht leer sein </translation>
    </message>
    <message>
        <source>steps can not be a negative number </source>
        <translation>Schritte dürfen nicht negativ sein </translation>
    </message>
    <message>
        <source>Index position can not be less than Zero </source>
        <translation>Indexposition darf nicht kleiner als null sein </translation>
    </message>
    <message>
        <source>Index position can not be greater than 65535 </source>
        <translation>Indexposition darf nicht größer als 65535 sein </translation>
    </message>
    <message>
        <source>Index position can not be empty </source>
        <translation>Indexposition darf nicht leer sein </translation>
    </message>
    <message>
        <source>Index can not be empty </source>
        <translation>Index darf nicht leer sein </translation>
    </message>
    <message>
        <source>steps can not be greater than %1 </source>
        <translation>Schritte dürfen nicht größer als %1 sein </translation>
    </message>
    <message>
        <source>steps</source>
        <translation>Schritte</translation>
    </message>
    <message>
        <source>Index position</source>
        <translation>Indexposition</translation>
    </message>
    <message>
        <source>Index</source>
        <translation>Indexwert</translation>
    </message>
    <message>
        <source>Index can not greater than 65535 </source>
        <translation>Index darf nicht größer als 65535 sein </translation>
    </message>
</context>
<context>
    <name>frmBeamSep</name>
    <message>
        <source>Deep UV Beam Seperation Position</source>
        <translation>Tief-UV-Strahltrennungsposition</translation>
    </message>
    <message>
        <source>Beam Seperation Position</source>
        <translation>Strahltrennungsposition</translation>
    </message>
    <message>
        <source>Select position</source>
        <translation>Position wählen</translation>
    </message>
    <message>
        <source>Current position</source>
        <translation>Aktuelle Position</translation>
    </message>
    <message>
        <source>Set</source>
        <translation>Setzen</translation>
    </message>
    <message>
        <source>Get</source>
        <translation>Lesen</translation>
    </message>
    <message>
        <source>Position </source>
        <translation>Position </translation>
    </message>
    <message>
        <source>History</source>
        <translation>Verlauf</translation>
    </message>
    <message>
        <source>Position Hours</source>
        <translation>Positionsstunden</translation>
    </message>
    <message>
        <source>Beam Seperation Postion Hours </source>
        <translation>Stunden der Strahltrennungspositionen </translation>
    </message>
    <message>
        <source>Beam Seperation Time Reset</source>
        <translation>Strahltrennungszeit zurücksetzen</translation>
    </message>
    <message>
        <source>Last Updated</source>
        <translation>Zuletzt aktualisiert</translation>
    </message>
    <message>
        <source>Refresh Screen</source>
        <translation>Anzeige aktualisieren</translation>
    </message>
    <message>
        <source>HOME</source>
        <translation>ÜBERSICHT</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>frmDUVCrystal</name>
    <message>
        <source>Deep UV - Crystal  Position</source>
        <translation>Tief-UV – Kristallposition</translation>
    </message>
    <message>
        <source>5X5 And 6X6 Crystal Position</source>
        <translation>Kristallposition 5x5 und 6x6</translation>
    </message>
    <message>
        <source>Select position</source>
        <translation>Position wählen</translation>
    </message>
    <message>
        <source>Current position</source>
        <translation>Aktuelle Position</translation>
    </message>
    <message>
        <source>Set</source>
        <translation>Setzen</translation>
    </message>
    <message>
        <source>Get</source>
        <translation>Lesen</translation>
    </message>
    <message>
        <source>Position  </source>
        <translation>Position  </translation>
    </message>
    <message>
        <source>History</source>
        <translation>Verlauf</translation>
    </message>
    <message>
        <source>Position Hours</source>
        <translation>Positionsstunden</translation>
    </message>
    <message>
        <source>Crystal Postion Hours </source>
        <translation>Stunden der Kristallpositionen </translation>
    </message>
    <message>
        <source>Crystal Time Reset</source>
        <translation>Kristallzeit zurücksetzen</translation>
    </message>
    <message>
        <source>Last Updated</source>
        <translation>Zuletzt aktualisiert</translation>
    </message>
    <message>
        <source>Refresh Screen</source>
        <translation>Anzeige aktualisieren</translation>
    </message>
    <message>
        <source>HOME</source>
        <translation>ÜBERSICHT</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>frmMotorStat</name>
    <message>
        <source>Phase Match</source>
        <translation>Phasenanpassung</translation>
    </message>
    <message>
        <source>Horizontal</source>
        <translation>Horizontalachse</translation>
    </message>
    <message>
        <source>Wavelength Tuning</source>
        <translation>Wellenlängenabstimmung</translation>
    </message>
    <message>
        <source>Vertical</source>
        <translation>Vertikalachse</translation>
    </message>
    <message>
        <source>%1 minutes</source>
        <translation>%1 Minuten</translation>
    </message>
    <message>
        <source>1 second</source>
        <translation>1 Sekunde</translation>
    </message>
    <message>
        <source>%1 seconds</source>
        <translation>%1 Sekunden</translation>
    </message>
    <message>
        <source>Wait..</source>
        <translation>Bitte warten..</translation>
    </message>
    <message>
        <source>Motor is moving, please wait</source>
        <translation>Motor fährt, bitte warten</translation>
    </message>
    <message>
        <source>Stop waiting</source>
        <translation>Warten beenden</translation>
    </message>
    <message>
        <source>Ends the wait only: the motor is not stopped</source>
        <translation>Beendet nur das Warten: der Motor wird nicht angehalten</translation>
    </message>
    <message>
        <source>Wait</source>
        <translation>Warten</translation>
    </message>
    <message>
        <source>%1 s of about %2 s</source>
        <translation>%1 s von etwa %2 s</translation>
    </message>
    <message>
        <source>The motor did not stop within %1. Check the motor and its driver before moving it again.</source>
        <translation>Der Motor ist nicht innerhalb von %1 stehen geblieben. Prüfen Sie den Motor und seinen Treiber, bevor Sie ihn wieder bewegen.</translation>
    </message>
    <message>
        <source>Error !</source>
        <translation>Fehler!</translation>
    </message>
    <message>
        <source>You stopped waiting for the motor. This only ends the wait: the motor was not stopped and may still be moving. Check it before moving it again.</source>
        <translation>Sie haben das Warten auf den Motor beendet. Damit endet nur das Warten: der Motor wurde nicht angehalten und kann sich noch bewegen. Prüfen Sie ihn, bevor Sie ihn wieder bewegen.</translation>
    </message>
    <message>
        <source>Time waited</source>
        <translation>Wartezeit</translation>
    </message>
    <message>
        <source>Motor busy value</source>
        <translation>Belegtwert des Motors</translation>
    </message>
</context>
<context>
    <name>frmPhase</name>
    <message>
        <source>Phase Matching</source>
        <translation>Phasenanpassung</translation>
    </message>
    <message>
        <source>Power</source>
        <translation>Leistung</translation>
    </message>
    <message>
        <source>Update Power</source>
        <translation>Leistung aktualisieren</translation>
    </message>
    <message>
        <source>Current Index</source>
        <translation>Aktueller Index</translation>
    </message>
    <message>
        <source>Get</source>
        <translation>Lesen</translation>
    </message>
    <message>
        <source>Move to  Positon</source>
        <translation>Fahren auf Position</translation>
    </message>
    <message>
        <source>Go</source>
        <translation>Fahren</translation>
    </message>
    <message>
        <source>Step to Position</source>
        <translation>Schritte fahren</translation>
    </message>
    <message>
        <source>Steps</source>
        <translation>Schritte</translation>
    </message>
    <message>
        <source>Clockwise</source>
        <translation>Im Uhrzeigersinn</translation>
    </message>
    <message>
        <source>Counter-clockwise</source>
        <translation>Gegen den Uhrzeigersinn</translation>
    </message>
    <message>
        <source>Last Updated</source>
        <translation>Zuletzt aktualisiert</translation>
    </message>
    <message>
        <source>Refresh Screen</source>
        <translation>Anzeige aktualisieren</translation>
    </message>
    <message>
        <source>HOME</source>
        <translation>ÜBERSICHT</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>n/a</source>
        <translation>k. A.</translation>
    </message>
</context>
<context>
    <name>frmfps</name>
    <message>
        <source>FPS</source>
        <translation>Erstpulsunterdrückung</translation>
    </message>
    <message>
        <source>First Pulse Suppression</source>
        <translation>Erstpulsunterdrückung</translation>
    </message>
    <message>
        <source>Freq. %1</source>
        <translation>Frequenz %1</translation>
    </message>
    <message>
        <source>Frequency</source>
        <translation>Frequenz</translation>
    </message>
    <message>
        <source>Get</source>
        <translation>Lesen</translation>
    </message>
    <message>
        <source>HOME</source>
        <translation>ÜBERSICHT</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>frmmotor</name>
    <message>
        <source>Set the step rates</source>
        <translation>Schrittraten setzen</translation>
    </message>
    <message>
        <source>Get the step rates</source>
        <translation>Schrittraten lesen</translation>
    </message>
    <message>
        <source>Get the chosen motor&apos;s index</source>
        <translation>Index des gewählten Motors lesen</translation>
    </message>
    <message>
        <source>Set the chosen motor&apos;s index</source>
        <translation>Index des gewählten Motors setzen</translation>
    </message>
    <message>
        <source>Set the phase matching limits</source>
        <translation>Grenzen der Phasenanpassung setzen</translation>
    </message>
    <message>
        <source>Get the phase matching limits</source>
        <translation>Grenzen der Phasenanpassung lesen</translation>
    </message>
    <message>
        <source>Set the %1 position&apos;s index</source>
        <translation>Index der Position %1 setzen</translation>
    </message>
    <message>
        <source>Get the %1 position&apos;s index</source>
        <translation>Index der Position %1 lesen</translation>
    </message>
    <message>
        <source>Set the availability</source>
        <translation>Verfügbarkeit setzen</translation>
    </message>
    <message>
        <source>Get the availability</source>
        <translation>Verfügbarkeit lesen</translation>
    </message>
    <message>
        <source>Set: %1</source>
        <translation>Setzen: %1</translation>
    </message>
    <message>
        <source>Get: %1</source>
        <translation>Lesen: %1</translation>
    </message>
    <message>
        <source>Ph. Match</source>
        <translation>Phasenanp.</translation>
    </message>
    <message>
        <source>Beam Sep</source>
        <translation>Strahltr.</translation>
    </message>
    <message>
        <source>Pow Atten</source>
        <translation>Leist.-Abschw.</translation>
    </message>
    <message>
        <source>Harmonic Laser Power</source>
        <translation>Harmonische Laserleistung</translation>
    </message>
    <message>
        <source>SHG Power</source>
        <translation>SHG-Leistung</translation>
    </message>
    <message>
        <source>Crystal Postion</source>
        <translation>Kristallposition</translation>
    </message>
    <message>
        <source>Beam Seperation</source>
        <translation>Strahltrennung</translation>
    </message>
    <message>
        <source>Phase Matching</source>
        <translation>Phasenanpassung</translation>
    </message>
    <message>
        <source>Pressure </source>
        <translation>Druck </translation>
    </message>
    <message>
        <source>FlowRate </source>
        <translation>Durchfluss </translation>
    </message>
    <message>
        <source>RDW </source>
        <translation>RDW-Funktion </translation>
    </message>
    <message>
        <source>Wavelength Tuning</source>
        <translation>Wellenlängenabstimmung</translation>
    </message>
    <message>
        <source>First Pulse Sup.</source>
        <translation>Erstpulsunterdr.</translation>
    </message>
    <message>
        <source>Set Table</source>
        <translation>Tabellen einstellen</translation>
    </message>
    <message>
        <source>Stepper Motor</source>
        <translation>Schrittmotor</translation>
    </message>
    <message>
        <source>Inverse </source>
        <translation>Invers </translation>
    </message>
    <message>
        <source>StepRate</source>
        <translation>Schrittrate</translation>
    </message>
    <message>
        <source>Step rate, 0 to 127</source>
        <translation>Schrittrate, 0 bis 127</translation>
    </message>
    <message>
        <source>Set</source>
        <translation>Setzen</translation>
    </message>
    <message>
        <source>Get</source>
        <translation>Lesen</translation>
    </message>
    <message>
        <source>Go</source>
        <translation>Fahren</translation>
    </message>
    <message>
        <source>cw</source>
        <translation>rechts</translation>
    </message>
    <message>
        <source>ccw</source>
        <translation>links</translation>
    </message>
    <message>
        <source>steps</source>
        <translation>Schritte</translation>
    </message>
    <message>
        <source>Current Index</source>
        <translation>Aktueller Index</translation>
    </message>
    <message>
        <source>Set Position To Current Index</source>
        <translation>Aktuelle Position als Index setzen</translation>
    </message>
    <message>
        <source>Move to  Positon</source>
        <translation>Fahren auf Position</translation>
    </message>
    <message>
        <source>Step Position</source>
        <translation>Schrittposition</translation>
    </message>
    <message>
        <source>Steps</source>
        <translation>Schritte</translation>
    </message>
    <message>
        <source>High limit</source>
        <translation>Obere Grenze</translation>
    </message>
    <message>
        <source>Low limit</source>
        <translation>Untere Grenze</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>Index</source>
        <translation>Indexwert</translation>
    </message>
    <message>
        <source>Motor index in steps</source>
        <translation>Motorindex in Schritten</translation>
    </message>
    <message>
        <source>X </source>
        <translation>X </translation>
    </message>
    <message>
        <source>Y</source>
        <translation>Y</translation>
    </message>
    <message>
        <source>Power</source>
        <translation>Leistung</translation>
    </message>
    <message>
        <source>Update Power</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Availability</source>
        <translation>Verfügbarkeit</translation>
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
        <source>FPS delay time</source>
        <translation>FPS-Verzögerungszeit</translation>
    </message>
    <message>
        <source>Gate Delay to compensate OffTime</source>
        <translation>Gate-Verzögerung für Ausschaltzeit</translation>
    </message>
    <message>
        <source>Current limit for Shutter ON </source>
        <translation>Stromgrenze für Shutter EIN </translation>
    </message>
    <message>
        <source>FPS delay time must be from 0 to 255 </source>
        <translation>FPS-Verzögerungszeit muss zwischen 0 und 255 liegen </translation>
    </message>
    <message>
        <source>Gate Delay to compensate OffTime must be from 0 to 255 ns </source>
        <translation>Gate-Verzögerung zum Ausgleich der Ausschaltzeit muss zwischen 0 und 255 ns liegen </translation>
    </message>
    <message>
        <source>StepRate of %1</source>
        <translation>Schrittrate von %1</translation>
    </message>
    <message>
        <source>StepRate of %1 must be from 0 to 127 </source>
        <translation>Schrittrate von %1 muss zwischen 0 und 127 liegen </translation>
    </message>
    <message>
        <source>Limit</source>
        <translation>Grenze</translation>
    </message>
    <message>
        <source>Limits must be from 0 to 65535 </source>
        <translation>Grenzen müssen zwischen 0 und 65535 liegen </translation>
    </message>
    <message>
        <source>Index position can not be empty </source>
        <translation>Indexposition darf nicht leer sein </translation>
    </message>
    <message>
        <source>Index position</source>
        <translation>Indexposition</translation>
    </message>
    <message>
        <source>Index position can not be less than Zero </source>
        <translation>Indexposition darf nicht kleiner als null sein </translation>
    </message>
    <message>
        <source>Index position can not be greater than 65535 </source>
        <translation>Indexposition darf nicht größer als 65535 sein </translation>
    </message>
    <message>
        <source>The availability switches had not been read. They now show the controller&apos;s settings: change them and press Set again.</source>
        <translation>Die Verfügbarkeitsschalter waren nicht gelesen. Sie zeigen jetzt die Einstellungen der Steuerung: ändern Sie sie und drücken Sie erneut „Setzen“.</translation>
    </message>
    <message>
        <source>Current limit for Shutter ON</source>
        <translation>Stromgrenze für Shutter EIN</translation>
    </message>
    <message>
        <source>Current limit for Shutter ON must be from 0 to 655.35 A </source>
        <translation>Stromgrenze für Shutter EIN muss zwischen 0 und 655.35 A liegen </translation>
    </message>
    <message>
        <source>Inverse %1</source>
        <translation>Invers %1</translation>
    </message>
    <message>
        <source>%1 position</source>
        <translation>%1 Position</translation>
    </message>
    <message>
        <source>%1 index</source>
        <translation>%1 Index</translation>
    </message>
</context>
<context>
    <name>frmwavelength</name>
    <message>
        <source>Move to the wavelength</source>
        <translation>Zur Wellenlänge fahren</translation>
    </message>
    <message>
        <source>Step clockwise by the steps entered</source>
        <translation>Um die eingegebenen Schritte im Uhrzeigersinn drehen</translation>
    </message>
    <message>
        <source>Step counter-clockwise by the steps entered</source>
        <translation>Um die eingegebenen Schritte gegen den Uhrzeigersinn drehen</translation>
    </message>
    <message>
        <source>Clockwise</source>
        <translation>Im Uhrzeigersinn</translation>
    </message>
    <message>
        <source>Counter-clockwise</source>
        <translation>Gegen den Uhrzeigersinn</translation>
    </message>
    <message>
        <source>Caliberation Wavelength is out of range or empty</source>
        <translation>Kalibrierwellenlänge liegt außerhalb des Bereichs oder ist leer</translation>
    </message>
    <message>
        <source>Wavelength</source>
        <translation>Wellenlänge</translation>
    </message>
    <message>
        <source>Get</source>
        <translation>Lesen</translation>
    </message>
    <message>
        <source>Current Index</source>
        <translation>Aktueller Index</translation>
    </message>
    <message>
        <source>Go</source>
        <translation>Fahren</translation>
    </message>
    <message>
        <source>Step to Position</source>
        <translation>Schritte fahren</translation>
    </message>
    <message>
        <source>Steps</source>
        <translation>Schritte</translation>
    </message>
    <message>
        <source>Phase Match</source>
        <translation>Phasenanpassung</translation>
    </message>
    <message>
        <source>Move to  Positon</source>
        <translation>Fahren auf Position</translation>
    </message>
    <message>
        <source>Horizontal</source>
        <translation>Horizontalachse</translation>
    </message>
    <message>
        <source>Move to Postion</source>
        <translation>Fahren auf Position</translation>
    </message>
    <message>
        <source>Vertical</source>
        <translation>Vertikalachse</translation>
    </message>
    <message>
        <source>Wavelength Ti:S Tuning</source>
        <translation>Wellenlängenabstimmung Ti:S</translation>
    </message>
    <message>
        <source>Current WaveLength(nm)</source>
        <translation>Aktuelle Wellenlänge (nm)</translation>
    </message>
    <message>
        <source>Move by</source>
        <translation>Fahren um</translation>
    </message>
    <message>
        <source>Start Caliberate</source>
        <translation>Kalibrierung starten</translation>
    </message>
    <message>
        <source>Finish</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Update Power</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Laser Power 1</source>
        <translation>Laserleistung 1</translation>
    </message>
    <message>
        <source>Laser Power 2</source>
        <translation>Laserleistung 2</translation>
    </message>
    <message>
        <source>Degrees per motor step</source>
        <translation>Grad pro Motorschritt</translation>
    </message>
    <message>
        <source>SET</source>
        <translation>SETZEN</translation>
    </message>
    <message>
        <source>Step Angle</source>
        <translation>Schrittwinkel</translation>
    </message>
    <message>
        <source>Refresh Screen</source>
        <translation>Anzeige aktualisieren</translation>
    </message>
    <message>
        <source>HOME</source>
        <translation>ÜBERSICHT</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Index position can not be less than Zero </source>
        <translation>Indexposition darf nicht kleiner als null sein </translation>
    </message>
    <message>
        <source>Index can not greater than 65535 </source>
        <translation>Index darf nicht größer als 65535 sein </translation>
    </message>
    <message>
        <source>Index position can not greater than 65535 </source>
        <translation>Indexposition darf nicht größer als 65535 sein </translation>
    </message>
    <message>
        <source>Index can not be less than Zero </source>
        <translation>Index darf nicht kleiner als null sein </translation>
    </message>
    <message>
        <source>n/a</source>
        <translation>k. A.</translation>
    </message>
    <message>
        <source>Press Start Caliberation and try again</source>
        <translation>Drücken Sie „Kalibrierung starten“ und versuchen Sie es erneut</translation>
    </message>
    <message>
        <source>Caliberation Wavelength</source>
        <translation>Kalibrierwellenlänge</translation>
    </message>
    <message>
        <source>The step angle must be a number greater than 0</source>
        <translation>Der Schrittwinkel muss eine Zahl größer als 0 sein</translation>
    </message>
    <message>
        <source>Wavelength to move to (nm)</source>
        <translation>Zielwellenlänge (nm)</translation>
    </message>
</context>
</TS>
