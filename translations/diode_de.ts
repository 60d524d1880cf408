<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>EntryWatch</name>
    <message>
        <source>Temperature out of range. Enter a value from %1 *C</source>
        <translation>Temperatur außerhalb des Bereichs. Geben Sie einen Wert von %1 *C ein</translation>
    </message>
    <message>
        <source>Invalid Input. Enter numerical value for Temperature</source>
        <translation>Ungültige Eingabe. Geben Sie einen Zahlenwert für die Temperatur ein</translation>
    </message>
    <message>
        <source>Error !</source>
        <translation>Fehler!</translation>
    </message>
</context>
<context>
    <name>frmChiller</name>
    <message>
        <source>Chiller Screen</source>
        <translation>Kühler-Bildschirm</translation>
    </message>
    <message>
        <source>Temperature Setting</source>
        <translation>Temperatursollwert</translation>
    </message>
    <message>
        <source>Set</source>
        <translation>Setzen</translation>
    </message>
    <message>
        <source>Measured Temperature</source>
        <translation>Gemessene Temperatur</translation>
    </message>
    <message>
        <source>Get</source>
        <translation>Lesen</translation>
    </message>
    <message>
        <source>Measured Resistance</source>
        <translation>Gemessener Widerstand</translation>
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
        <source>Go To Home Screen</source>
        <translation>Zur Übersicht</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Close Screen</source>
        <translation>Bildschirm schließen</translation>
    </message>
</context>
<context>
    <name>frmCrysTemp</name>
    <message>
        <source>Error !</source>
        <translation>Fehler!</translation>
    </message>
    <message>
        <source>the laser crystal</source>
        <translation>den Laserkristall</translation>
    </message>
    <message>
        <source>the Q-switch</source>
        <translation>den Güteschalter</translation>
    </message>
    <message>
        <source>Temperature Settings</source>
        <translation>Temperatureinstellungen</translation>
    </message>
    <message>
        <source>LC/Diode</source>
        <translation>LK/Diode</translation>
    </message>
    <message>
        <source>Laser Cyrstal Temperature</source>
        <translation>Laserkristalltemperatur</translation>
    </message>
    <message>
        <source>Second Harmonic Cyrstal Temperature</source>
        <translation>Kristalltemperatur der 2. Harmonischen</translation>
    </message>
    <message>
        <source>Third Harmonic Cyrstal Temperature</source>
        <translation>Kristalltemperatur der 3. Harmonischen</translation>
    </message>
    <message>
        <source>4th Harmonic Cyrstal Temperature</source>
        <translation>Kristalltemperatur der 4. Harmonischen</translation>
    </message>
    <message>
        <source>5th Harmonic Cyrstal Temperature</source>
        <translation>Kristalltemperatur der 5. Harmonischen</translation>
    </message>
    <message>
        <source>QSW/Diode</source>
        <translation>QSW/Diode</translation>
    </message>
    <message>
        <source>Set Temperature</source>
        <translation>Solltemperatur</translation>
    </message>
    <message>
        <source>SET</source>
        <translation>SETZEN</translation>
    </message>
    <message>
        <source>Measured Temperature</source>
        <translation>Gemessene Temperatur</translation>
    </message>
    <message>
        <source>GET</source>
        <translation>LESEN</translation>
    </message>
    <message>
        <source>Get Current Temperature Value</source>
        <translation>Aktuellen Temperaturwert lesen</translation>
    </message>
    <message>
        <source>HOME</source>
        <translation>ÜBERSICHT</translation>
    </message>
    <message>
        <source>Go To Hmoe Screen</source>
        <translation>Zur Übersicht</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Close Screen</source>
        <translation>Bildschirm schließen</translation>
    </message>
    <message>
        <source>Choose a crystal above</source>
        <translation>Oben einen Kristall wählen</translation>
    </message>
    <message>
        <source>The temperature setting of %1 has not been read. Press GET to read it, then set it.</source>
        <translation>Der Temperatursollwert für %1 wurde noch nicht gelesen. Drücken Sie LESEN, um ihn zu lesen, und setzen Sie ihn dann.</translation>
    </message>
    <message>
        <source>Crystal</source>
        <translation>Kristall</translation>
    </message>
</context>
<context>
    <name>frmDiode</name>
    <message>
        <source>Error !</source>
        <translation>Fehler!</translation>
    </message>
    <message>
        <source>Diode</source>
        <translation>Diode</translation>
    </message>
    <message>
        <source>Const Cur/Pow Mode</source>
        <translation>Konst. Strom/Leistung</translation>
    </message>
    <message>
        <source>Power Mode</source>
        <translation>Leistungsmodus</translation>
    </message>
    <message>
        <source>Current Mode</source>
        <translation>Strommodus</translation>
    </message>
    <message>
        <source>Click To Change Diode Mode</source>
        <translation>Klicken, um den Diodenmodus zu wechseln</translation>
    </message>
    <message>
        <source>Set Current</source>
        <translation>Sollstrom</translation>
    </message>
    <message>
        <source>Increase / Decrease Current Setting</source>
        <translation>Stromsollwert erhöhen / verringern</translation>
    </message>
    <message>
        <source>Increase / Decrease Power Setting</source>
        <translation>Leistungssollwert erhöhen / verringern</translation>
    </message>
    <message>
        <source>SET</source>
        <translation>SETZEN</translation>
    </message>
    <message>
        <source>Set Value</source>
        <translation>Wert setzen</translation>
    </message>
    <message>
        <source>Measured Current</source>
        <translation>Gemessener Strom</translation>
    </message>
    <message>
        <source>GET</source>
        <translation>LESEN</translation>
    </message>
    <message>
        <source>Get Current Set and Measured Values</source>
        <translation>Aktuelle Soll- und Messwerte lesen</translation>
    </message>
    <message>
        <source>Set Power</source>
        <translation>Sollleistung</translation>
    </message>
    <message>
        <source>Measured Power</source>
        <translation>Gemessene Leistung</translation>
    </message>
    <message>
        <source>%1 %2 cannot be sent to the controller.</source>
        <translation>%1 %2 kann nicht an die Steuerung gesendet werden.</translation>
    </message>
    <message>
        <source>Set current</source>
        <translation>Sollstrom</translation>
    </message>
    <message>
        <source>Set power</source>
        <translation>Sollleistung</translation>
    </message>
    <message>
        <source>Set Current out of range. Enter a value from %1 A</source>
        <translation>Sollstrom außerhalb des Bereichs. Geben Sie einen Wert von %1 A ein</translation>
    </message>
    <message>
        <source>Invalid Input. Enter numerical value for Current</source>
        <translation>Ungültige Eingabe. Geben Sie einen Zahlenwert für den Strom ein</translation>
    </message>
    <message>
        <source>Set Power out of range. Enter a value from %1 W</source>
        <translation>Sollleistung außerhalb des Bereichs. Geben Sie einen Wert von %1 W ein</translation>
    </message>
    <message>
        <source>Invalid input. Enter numerical value for Power</source>
        <translation>Ungültige Eingabe. Geben Sie einen Zahlenwert für die Leistung ein</translation>
    </message>
</context>
<context>
    <name>frmDiodeScreen</name>
    <message>
        <source>Get the measured value</source>
        <translation>Messwert lesen</translation>
    </message>
    <message>
        <source>Set the maximum current</source>
        <translation>Maximalstrom setzen</translation>
    </message>
    <message>
        <source>Set the diode temperature</source>
        <translation>Diodentemperatur setzen</translation>
    </message>
    <message>
        <source>Get the set diode temperature</source>
        <translation>Eingestellte Diodentemperatur lesen</translation>
    </message>
    <message>
        <source>Get the measured diode temperature</source>
        <translation>Gemessene Diodentemperatur lesen</translation>
    </message>
    <message>
        <source>Error !</source>
        <translation>Fehler!</translation>
    </message>
    <message>
        <source>Diode Screen</source>
        <translation>Dioden-Bildschirm</translation>
    </message>
    <message>
        <source>Diode Status</source>
        <translation>Diodenstatus</translation>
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
        <source>Click to Turn Diode ON / OFF</source>
        <translation>Klicken, um die Diode EIN / AUS zu schalten</translation>
    </message>
    <message>
        <source>Const Cur/Pow Mode</source>
        <translation>Konst. Strom/Leistung</translation>
    </message>
    <message>
        <source>Power Mode</source>
        <translation>Leistungsmodus</translation>
    </message>
    <message>
        <source>Current Mode</source>
        <translation>Strommodus</translation>
    </message>
    <message>
        <source>Click To Change Diode Mode</source>
        <translation>Klicken, um den Diodenmodus zu wechseln</translation>
    </message>
    <message>
        <source>Diode Hours</source>
        <translation>Diodenstunden</translation>
    </message>
    <message>
        <source>Last Updated</source>
        <translation>Zuletzt aktualisiert</translation>
    </message>
    <message>
        <source>Set Current</source>
        <translation>Sollstrom</translation>
    </message>
    <message>
        <source>Measured Current</source>
        <translation>Gemessener Strom</translation>
    </message>
    <message>
        <source>Get</source>
        <translation>Lesen</translation>
    </message>
    <message>
        <source>Set Max Current</source>
        <translation>Max. Strom setzen</translation>
    </message>
    <message>
        <source>Access code required</source>
        <translation>Zugangscode erforderlich</translation>
    </message>
    <message>
        <source>Set</source>
        <translation>Setzen</translation>
    </message>
    <message>
        <source>Set Temperature</source>
        <translation>Solltemperatur</translation>
    </message>
    <message>
        <source>Measured Temperature</source>
        <translation>Gemessene Temperatur</translation>
    </message>
    <message>
        <source>Diode</source>
        <translation>Diode</translation>
    </message>
    <message>
        <source>Serial Number</source>
        <translation>Seriennummer</translation>
    </message>
    <message>
        <source>Installation Date (mm/dd/yy)</source>
        <translation>Einbaudatum (mm/tt/jj)</translation>
    </message>
    <message>
        <source>Measured Voltage (V)</source>
        <translation>Gemessene Spannung (V)</translation>
    </message>
    <message>
        <source>Measured Power (W)</source>
        <translation>Gemessene Leistung (W)</translation>
    </message>
    <message>
        <source>Refresh Screen</source>
        <translation>Anzeige aktualisieren</translation>
    </message>
    <message>
        <source>Update Screen </source>
        <translation>Anzeige aktualisieren </translation>
    </message>
    <message>
        <source>HOME</source>
        <translation>ÜBERSICHT</translation>
    </message>
    <message>
        <source>Go To Home Screen</source>
        <translation>Zur Übersicht</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Close Screen</source>
        <translation>Bildschirm schließen</translation>
    </message>
    <message>
        <source>Current</source>
        <translation>Strom</translation>
    </message>
    <message>
        <source>Temperature</source>
        <translation>Temperatur</translation>
    </message>
    <message>
        <source>Set Maximum Power</source>
        <translation>Max. Leistung setzen</translation>
    </message>
    <message>
        <source>SetMaximumCurrent</source>
        <translation>Max. Strom setzen</translation>
    </message>
    <message>
        <source>Set Average Power</source>
        <translation>Mittlere Sollleistung</translation>
    </message>
    <message>
        <source>MeasuredAvgPower</source>
        <translation>Gemessene mittlere Leistung</translation>
    </message>
    <message>
        <source>N/A</source>
        <translation>k. A.</translation>
    </message>
    <message>
        <source>%1 %2 cannot be sent to the controller.</source>
        <translation>%1 %2 kann nicht an die Steuerung gesendet werden.</translation>
    </message>
    <message>
        <source>Set current</source>
        <translation>Sollstrom</translation>
    </message>
    <message>
        <source>Set power</source>
        <translation>Sollleistung</translation>
    </message>
    <message>
        <source>Power</source>
        <translation>Leistung</translation>
    </message>
    <message>
        <source>%1 out of range. Enter a value from %2 %3</source>
        <translation>%1 außerhalb des Bereichs. Geben Sie einen Wert von %2 %3 ein</translation>
    </message>
    <message>
        <source>Invalid input. Enter numerical value for Power</source>
        <translation>Ungültige Eingabe. Geben Sie einen Zahlenwert für die Leistung ein</translation>
    </message>
    <message>
        <source>Invalid Input. Enter numerical value for %1</source>
        <translation>Ungültige Eingabe. Geben Sie einen Zahlenwert für %1 ein</translation>
    </message>
    <message>
        <source>EnterPassword</source>
        <translation>Passwort eingeben</translation>
    </message>
    <message>
        <source>Enter Password..</source>
        <translation>Passwort eingeben..</translation>
    </message>
    <message>
        <source>Maximum current</source>
        <translation>Maximaler Strom</translation>
    </message>
    <message>
        <source>Please Enter Correct Password</source>
        <translation>Bitte das richtige Passwort eingeben</translation>
    </message>
    <message>
        <source>Password Incorrect</source>
        <translation>Passwort falsch</translation>
    </message>
    <message>
        <source>Upper Current Limit Unchange</source>
        <translation>Obere Stromgrenze unverändert</translation>
    </message>
    <message>
        <source>Diode %1, %2</source>
        <translation>Diode %1, %2</translation>
    </message>
</context>
<context>
    <name>frmSetup</name>
    <message>
        <source>Set the diode limits</source>
        <translation>Diodengrenzwerte setzen</translation>
    </message>
    <message>
        <source>Get the diode limits</source>
        <translation>Diodengrenzwerte lesen</translation>
    </message>
    <message>
        <source>Set the diode hours</source>
        <translation>Diodenstunden setzen</translation>
    </message>
    <message>
        <source>Get the diode hours</source>
        <translation>Diodenstunden lesen</translation>
    </message>
    <message>
        <source>Set the temperature calibration</source>
        <translation>Temperaturkalibrierung setzen</translation>
    </message>
    <message>
        <source>Get the temperature calibration</source>
        <translation>Temperaturkalibrierung lesen</translation>
    </message>
    <message>
        <source>Set the screens&apos; availability</source>
        <translation>Verfügbarkeit der Bildschirme setzen</translation>
    </message>
    <message>
        <source>Get the screens&apos; availability</source>
        <translation>Verfügbarkeit der Bildschirme lesen</translation>
    </message>
    <message>
        <source>Set the diodes and the programs&apos; availability</source>
        <translation>Dioden und Verfügbarkeit der Programme setzen</translation>
    </message>
    <message>
        <source>Get the diodes and the programs&apos; availability</source>
        <translation>Dioden und Verfügbarkeit der Programme lesen</translation>
    </message>
    <message>
        <source>Set the temperature error limits</source>
        <translation>Temperatur-Fehlergrenzen setzen</translation>
    </message>
    <message>
        <source>Get the temperature error limits</source>
        <translation>Temperatur-Fehlergrenzen lesen</translation>
    </message>
    <message>
        <source>Error !</source>
        <translation>Fehler!</translation>
    </message>
    <message>
        <source>Diode Temperature</source>
        <translation>Diodentemperatur</translation>
    </message>
    <message>
        <source>Chiller Temperature</source>
        <translation>Kühlertemperatur</translation>
    </message>
    <message>
        <source>SHG Temperature</source>
        <translation>SHG-Temperatur</translation>
    </message>
    <message>
        <source>THG Temperature</source>
        <translation>THG-Temperatur</translation>
    </message>
    <message>
        <source>4HG Temperature</source>
        <translation>4HG-Temperatur</translation>
    </message>
    <message>
        <source>5HG Temperature</source>
        <translation>5HG-Temperatur</translation>
    </message>
    <message>
        <source>LCrys Temperature</source>
        <translation>LK-Temperatur</translation>
    </message>
    <message>
        <source>QSW Temperature</source>
        <translation>QSW-Temperatur</translation>
    </message>
    <message>
        <source>LC Temperature</source>
        <translation>LK-Temperatur</translation>
    </message>
    <message>
        <source>SetUp</source>
        <translation>Einrichtung</translation>
    </message>
    <message>
        <source>Diode</source>
        <translation>Diode</translation>
    </message>
    <message>
        <source>MaxMea Curr</source>
        <translation>Max. Messstrom</translation>
    </message>
    <message>
        <source>MaxSet Curr</source>
        <translation>Max. Sollstrom</translation>
    </message>
    <message>
        <source>Voltage</source>
        <translation>Spannung</translation>
    </message>
    <message>
        <source>Power</source>
        <translation>Leistung</translation>
    </message>
    <message>
        <source>Diode1</source>
        <translation>Diode 1</translation>
    </message>
    <message>
        <source>Diode2</source>
        <translation>Diode 2</translation>
    </message>
    <message>
        <source>Diode3</source>
        <translation>Diode 3</translation>
    </message>
    <message>
        <source>Diode4</source>
        <translation>Diode 4</translation>
    </message>
    <message>
        <source>Laser</source>
        <translation>Laser</translation>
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
        <source>Diode1 power</source>
        <translation>Leistung Diode 1</translation>
    </message>
    <message>
        <source>Diode2 power</source>
        <translation>Leistung Diode 2</translation>
    </message>
    <message>
        <source>Diode3 power</source>
        <translation>Leistung Diode 3</translation>
    </message>
    <message>
        <source>Diode4 power</source>
        <translation>Leistung Diode 4</translation>
    </message>
    <message>
        <source>Laser power</source>
        <translation>Laserleistung</translation>
    </message>
    <message>
        <source>SHG power</source>
        <translation>SHG-Leistung</translation>
    </message>
    <message>
        <source>Diode Hours</source>
        <translation>Diodenstunden</translation>
    </message>
    <message>
        <source>Actual Temp Calibration</source>
        <translation>Kalibrierung Ist-Temperatur</translation>
    </message>
    <message>
        <source>%1 calibration</source>
        <translation>Kalibrierung %1</translation>
    </message>
    <message>
        <source>Availability</source>
        <translation>Verfügbarkeit</translation>
    </message>
    <message>
        <source>Pulse Setting </source>
        <translation>Pulseinstellung </translation>
    </message>
    <message>
        <source>Chiller Setting</source>
        <translation>Kühlereinstellung</translation>
    </message>
    <message>
        <source>Harmonic Setting</source>
        <translation>Harmonische</translation>
    </message>
    <message>
        <source>Twin Pulse Setting</source>
        <translation>Doppelpuls</translation>
    </message>
    <message>
        <source>Power Attenuator</source>
        <translation>Abschwächer</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>Freigeben</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>Sperren</translation>
    </message>
    <message>
        <source># DioPowMonitors</source>
        <translation>Anz. Leistungsmon.</translation>
    </message>
    <message>
        <source>Harmonic Window Version</source>
        <translation>Version Harm.-Fenster</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nein</translation>
    </message>
    <message>
        <source>Chiller with press. flow &amp;&amp; water imp. ?</source>
        <translation>Kühler mit Druck, Durchfl. &amp;&amp; Wasserimp.?</translation>
    </message>
    <message>
        <source>No. of Diodes</source>
        <translation>Anzahl Dioden</translation>
    </message>
    <message>
        <source>Burst Program</source>
        <translation>Burst-Programm</translation>
    </message>
    <message>
        <source>Program</source>
        <translation>Programm</translation>
    </message>
    <message>
        <source>Pulse Energy</source>
        <translation>Pulsenergie</translation>
    </message>
    <message>
        <source>Temp Error Limits</source>
        <translation>Temp.-Fehlergrenzen</translation>
    </message>
    <message>
        <source>Low limit (minus Tset)</source>
        <translation>Untere Grenze (minus Tsoll)</translation>
    </message>
    <message>
        <source>High limit (plus Tset)</source>
        <translation>Obere Grenze (plus Tsoll)</translation>
    </message>
    <message>
        <source>%1 high limit</source>
        <translation>%1, obere Grenze</translation>
    </message>
    <message>
        <source>%1 low limit</source>
        <translation>%1, untere Grenze</translation>
    </message>
    <message>
        <source>%1 out of range</source>
        <translation>%1 außerhalb des Bereichs</translation>
    </message>
    <message>
        <source>%1. Enter a value from %2%3. Nothing was sent.</source>
        <translation>%1. Geben Sie einen Wert von %2%3 ein. Es wurde nichts gesendet.</translation>
    </message>
    <message>
        <source>%1 out of range. Enter a value from %2. Nothing was sent.</source>
        <translation>%1 außerhalb des Bereichs. Geben Sie einen Wert von %2 ein. Es wurde nichts gesendet.</translation>
    </message>
    <message>
        <source>0 to 655.35</source>
        <translation>0 bis 655.35</translation>
    </message>
    <message>
        <source>0 to 429496729.5</source>
        <translation>0 bis 429496729.5</translation>
    </message>
    <message>
        <source>0 to 255</source>
        <translation>0 bis 255</translation>
    </message>
    <message>
        <source>0 to 6553.5</source>
        <translation>0 bis 6553.5</translation>
    </message>
    <message>
        <source>Error in High Limit Setting</source>
        <translation>Fehler in der Einstellung der oberen Grenze</translation>
    </message>
    <message>
        <source>Error in Low Limit Setting</source>
        <translation>Fehler in der Einstellung der unteren Grenze</translation>
    </message>
    <message>
        <source>0 to 4</source>
        <translation>0 bis 4</translation>
    </message>
    <message>
        <source>1 to 4</source>
        <translation>1 bis 4</translation>
    </message>
</context>
</TS>
