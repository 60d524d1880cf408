<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>frmPow</name>
    <message>
        <source>Power Attenuator Screen</source>
        <translation>Abschwächer-Bildschirm</translation>
    </message>
    <message>
        <source>Power Attenuation Percentage</source>
        <translation>Abschwächung in Prozent</translation>
    </message>
    <message>
        <source>Set</source>
        <translation>Setzen</translation>
    </message>
    <message>
        <source>Laser Output Power</source>
        <translation>Laserausgangsleistung</translation>
    </message>
    <message>
        <source>Measured Output Power</source>
        <translation>Gemessene Ausgangsleistung</translation>
    </message>
    <message>
        <source>n/a</source>
        <translation>k. A.</translation>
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
    <message>
        <source>Power Attenuation should be in the range 0 % to 100 %</source>
        <translation>Die Abschwächung muss im Bereich 0 % bis 100 % liegen</translation>
    </message>
    <message>
        <source>Error !</source>
        <translation>Fehler!</translation>
    </message>
    <message>
        <source>Invalid Input for Power Attenuation. Enter Numeric value</source>
        <translation>Ungültige Eingabe für die Abschwächung. Bitte einen Zahlenwert eingeben</translation>
    </message>
</context>
<context>
    <name>frmPulse</name>
    <message>
        <source>Pulse Setting Screen</source>
        <translation>Puls-Bildschirm</translation>
    </message>
    <message>
        <source>Frequency</source>
        <translation>Frequenz</translation>
    </message>
    <message>
        <source>External</source>
        <translation>Extern</translation>
    </message>
    <message>
        <source>Internal</source>
        <translation>Intern</translation>
    </message>
    <message>
        <source>Gate</source>
        <translation>Gate</translation>
    </message>
    <message>
        <source>Repetition Rate</source>
        <translation>Wiederholrate</translation>
    </message>
    <message>
        <source>SET</source>
        <translation>SETZEN</translation>
    </message>
    <message>
        <source>Set Internal Frequency</source>
        <translation>Interne Frequenz setzen</translation>
    </message>
    <message>
        <source>GET</source>
        <translation>LESEN</translation>
    </message>
    <message>
        <source>Get Internal Frequency</source>
        <translation>Interne Frequenz lesen</translation>
    </message>
    <message>
        <source>First Pulse Suppression</source>
        <translation>Erstpulsunterdrückung</translation>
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
        <source>FPS Enable/Disable</source>
        <translation>Erstpulsunterdrückung freigeben/sperren</translation>
    </message>
    <message>
        <source>Pulse Energy</source>
        <translation>Pulsenergie</translation>
    </message>
    <message>
        <source>Set Q-SW Pulse Energy</source>
        <translation>Güteschalter-Pulsenergie setzen</translation>
    </message>
    <message>
        <source>Get Q-SW Pulse Energy</source>
        <translation>Güteschalter-Pulsenergie lesen</translation>
    </message>
    <message>
        <source>QSW OffTime</source>
        <translation>Güteschalter-Auszeit</translation>
    </message>
    <message>
        <source>Set Q-SW Offtime</source>
        <translation>Güteschalter-Auszeit setzen</translation>
    </message>
    <message>
        <source>Get Q-SW Offtime</source>
        <translation>Güteschalter-Auszeit lesen</translation>
    </message>
    <message>
        <source>QSW/Diode</source>
        <translation>Güteschalter/Diode</translation>
    </message>
    <message>
        <source>QSW/Diode Temperature</source>
        <translation>Temperatur Güteschalter/Diode</translation>
    </message>
    <message>
        <source>Get QSW/Diode Temperature</source>
        <translation>Temperatur Güteschalter/Diode lesen</translation>
    </message>
    <message>
        <source>Repetition Rate should be in the range 10 Hz to 200 kHz</source>
        <translation>Die Wiederholrate muss im Bereich 10 Hz bis 200 kHz liegen</translation>
    </message>
    <message>
        <source>Error !</source>
        <translation>Fehler!</translation>
    </message>
    <message>
        <source>Invalid Input for Repetition Rate. Enter Numeric value</source>
        <translation>Ungültige Eingabe für die Wiederholrate. Bitte einen Zahlenwert eingeben</translation>
    </message>
    <message>
        <source>0 % to 100 %</source>
        <translation>0 % bis 100 %</translation>
    </message>
    <message>
        <source>0 ns to 10000 ns</source>
        <translation>0 ns bis 10000 ns</translation>
    </message>
    <message>
        <source>%1 should be in the range %2</source>
        <translation>%1 muss im Bereich %2 liegen</translation>
    </message>
    <message>
        <source>Invalid Input for %1. Enter Numeric value</source>
        <translation>Ungültige Eingabe für %1. Bitte einen Zahlenwert eingeben</translation>
    </message>
    <message>
        <source>RepRate can not be set. Select Internal mode</source>
        <translation>Die Wiederholrate kann nicht gesetzt werden. Bitte „Intern“ wählen</translation>
    </message>
    <message>
        <source>EnterPassword</source>
        <translation>Passwort eingeben</translation>
    </message>
    <message>
        <source>Enter Password..</source>
        <translation>Passwort eingeben …</translation>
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
        <source>U didn&apos;t set the QSW OffTime!</source>
        <translation>Die Güteschalter-Auszeit wurde nicht gesetzt!</translation>
    </message>
</context>
<context>
    <name>frmTwin</name>
    <message>
        <source>Twin Pulse Screen</source>
        <translation>Doppelpuls-Bildschirm</translation>
    </message>
    <message>
        <source>Twin Pulse</source>
        <translation>Doppelpuls</translation>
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
        <source>Pulse Energy Ratio</source>
        <translation>Energieverhältnis der Pulse</translation>
    </message>
    <message>
        <source>First Pulse</source>
        <translation>Erster Puls</translation>
    </message>
    <message>
        <source>Second Pulse</source>
        <translation>Zweiter Puls</translation>
    </message>
    <message>
        <source>SET</source>
        <translation>SETZEN</translation>
    </message>
    <message>
        <source>GET</source>
        <translation>LESEN</translation>
    </message>
    <message>
        <source>Set Pulse Energy Ratio</source>
        <translation>Energieverhältnis setzen</translation>
    </message>
    <message>
        <source>Get Pulse Energy Ratio</source>
        <translation>Energieverhältnis lesen</translation>
    </message>
    <message>
        <source>First Pulse Delay</source>
        <translation>Verzögerung erster Puls</translation>
    </message>
    <message>
        <source>Pulse Seperation</source>
        <translation>Pulsabstand</translation>
    </message>
    <message>
        <source>Second Offtime</source>
        <translation>Zweite Auszeit</translation>
    </message>
    <message>
        <source>PIV Offtime1</source>
        <translation>PIV-Auszeit 1</translation>
    </message>
    <message>
        <source>Set Delays and Offtimes</source>
        <translation>Verzögerungen und Auszeiten setzen</translation>
    </message>
    <message>
        <source>Get Delays and Offtimes</source>
        <translation>Verzögerungen und Auszeiten lesen</translation>
    </message>
    <message>
        <source>Refresh Screen</source>
        <translation>Anzeige aktualisieren</translation>
    </message>
    <message>
        <source>Last Updated</source>
        <translation>Zuletzt aktualisiert</translation>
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
        <source>%1 should be in the range %2</source>
        <translation>%1 muss im Bereich %2 liegen</translation>
    </message>
    <message>
        <source>Error !</source>
        <translation>Fehler!</translation>
    </message>
    <message>
        <source>Invalid Input for %1. Enter Numeric value</source>
        <translation>Ungültige Eingabe für %1. Bitte einen Zahlenwert eingeben</translation>
    </message>
    <message>
        <source>Value out of range: command %1 was not sent</source>
        <translation>Wert außerhalb des Bereichs: Befehl %1 wurde nicht gesendet</translation>
    </message>
    <message>
        <source>Enter numeric value for Delay</source>
        <translation>Bitte einen Zahlenwert für die Verzögerung eingeben</translation>
    </message>
    <message>
        <source>Enter numeric value for Pulse Seperation</source>
        <translation>Bitte einen Zahlenwert für den Pulsabstand eingeben</translation>
    </message>
    <message>
        <source>Enter numeric value for Offtime 1</source>
        <translation>Bitte einen Zahlenwert für Auszeit 1 eingeben</translation>
    </message>
    <message>
        <source>Enter numeric value for Offtime 2</source>
        <translation>Bitte einen Zahlenwert für Auszeit 2 eingeben</translation>
    </message>
    <message>
        <source>Offtime 1 could not be read from the laser, so the off times were not sent. Please Retry</source>
        <translation>Auszeit 1 konnte nicht vom Laser gelesen werden, daher wurden die Auszeiten nicht gesendet. Bitte erneut versuchen</translation>
    </message>
    <message>
        <source>Pulse Energy Ratio should be in the range 0 % to 100 %</source>
        <translation>Das Energieverhältnis muss im Bereich 0 % bis 100 % liegen</translation>
    </message>
</context>
</TS>
