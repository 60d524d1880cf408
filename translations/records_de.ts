<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>RecordStore</name>
    <message>
        <source>Compacting the records file %1 (%2) needs %3 free on its disk while it runs, twice the file&apos;s size; %4 are free. Make room on that disk, then try again.</source>
        <translation>Das Komprimieren der Aufzeichnungsdatei %1 (%2) braucht währenddessen %3 freien Platz auf ihrem Datenträger, doppelt so viel, wie die Datei groß ist; frei sind %4. Bitte auf diesem Datenträger Platz schaffen und es dann erneut versuchen.</translation>
    </message>
    <message>
        <source>Recording taken over: the copy that recorded (%1) has ended.</source>
        <translation>Aufzeichnung übernommen: Die Kopie, die aufgezeichnet hat (%1), wurde beendet.</translation>
    </message>
    <message>
        <source>Records compacted in %1: the file went from %2 to %3 and now gives the room of deleted records back to the disk.</source>
        <translation>Aufzeichnungen in %1 komprimiert: Die Datei schrumpfte von %2 auf %3 und gibt den Platz gelöschter Aufzeichnungen jetzt an die Festplatte zurück.</translation>
    </message>
    <message>
        <source>The records could not be compacted: %1.</source>
        <translation>Die Aufzeichnungen konnten nicht komprimiert werden: %1.</translation>
    </message>
    <message>
        <source>Another copy of the program (%1) records, so recording is off here. Records file: %2</source>
        <translation>Eine andere Kopie des Programms (%1) zeichnet auf, daher ist die Aufzeichnung hier aus. Aufzeichnungsdatei: %2</translation>
    </message>
    <message>
        <source>Recording is off: the records database %1 cannot be used (%2).</source>
        <translation>Aufzeichnung aus: Die Aufzeichnungsdatenbank %1 ist nicht verwendbar (%2).</translation>
    </message>
    <message>
        <source>Recording is off: the records database %1 is damaged and could not be replaced.</source>
        <translation>Aufzeichnung aus: Die Aufzeichnungsdatenbank %1 ist beschädigt und konnte nicht ersetzt werden.</translation>
    </message>
    <message>
        <source>Recording paused: the disk is full</source>
        <translation>Aufzeichnung angehalten: Die Festplatte ist voll</translation>
    </message>
    <message>
        <source>Recording trouble: %1</source>
        <translation>Störung der Aufzeichnung: %1</translation>
    </message>
</context>
<context>
    <name>Records</name>
    <message>
        <source>R&amp;ecords</source>
        <translation>Auf&amp;zeichnungen</translation>
    </message>
    <message>
        <source>&amp;Trends</source>
        <translation>&amp;Trends</translation>
    </message>
    <message>
        <source>&amp;Event Log</source>
        <translation>&amp;Ereignisprotokoll</translation>
    </message>
    <message>
        <source>&amp;Compact Records...</source>
        <translation>Aufzeichnungen &amp;komprimieren...</translation>
    </message>
    <message>
        <source>The records file %1 (%2 MB) was made by an older version: it keeps the room of deleted records instead of giving it back to the disk.

</source>
        <translation>Die Aufzeichnungsdatei %1 (%2 MB) stammt von einer älteren Version: Sie behält den Platz gelöschter Aufzeichnungen, statt ihn an die Festplatte zurückzugeben.

</translation>
    </message>
    <message>
        <source>The records file %1 is %2 MB.

</source>
        <translation>Die Aufzeichnungsdatei %1 ist %2 MB groß.

</translation>
    </message>
    <message>
        <source>Compacting writes it anew in the background (about a minute a gigabyte); while it runs it needs twice the file&apos;s size free on its disk, %1 MB (%2 MB are free). Recording goes on meanwhile. Compact it now?</source>
        <translation>Beim Komprimieren wird sie im Hintergrund neu geschrieben (etwa eine Minute je Gigabyte); währenddessen braucht sie auf ihrem Datenträger doppelt so viel freien Platz, wie die Datei groß ist: %1 MB (frei sind %2 MB). Die Aufzeichnung läuft währenddessen weiter. Jetzt komprimieren?</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>unbekannt</translation>
    </message>
    <message>
        <source>Compact Records</source>
        <translation>Aufzeichnungen komprimieren</translation>
    </message>
    <message>
        <source>Warnings</source>
        <translation>Warnungen</translation>
    </message>
    <message>
        <source>Recording</source>
        <translation>Aufzeichnung</translation>
    </message>
    <message>
        <source>Warning: </source>
        <translation>Warnung: </translation>
    </message>
    <message>
        <source>Records file</source>
        <translation>Aufzeichnungsdatei</translation>
    </message>
    <message>
        <source>Compacting records</source>
        <translation>Aufzeichnungen werden komprimiert</translation>
    </message>
    <message>
        <source>Compacting records: %1 s</source>
        <translation>Aufzeichnungen werden komprimiert: %1 s</translation>
    </message>
    <message>
        <source>Records file cannot shrink</source>
        <translation>Aufzeichnungsdatei kann nicht schrumpfen</translation>
    </message>
    <message>
        <source>Made by an older version: Records &gt; Compact Records... converts it once, in the background.</source>
        <translation>Von einer älteren Version angelegt: Aufzeichnungen &gt; Aufzeichnungen komprimieren... wandelt sie einmalig im Hintergrund um.</translation>
    </message>
</context>
<context>
    <name>SeriesTable</name>
    <message>
        <source>Temperatures</source>
        <translation>Temperaturen</translation>
    </message>
    <message>
        <source>Currents and powers</source>
        <translation>Ströme und Leistungen</translation>
    </message>
    <message>
        <source>Pulse</source>
        <translation>Puls</translation>
    </message>
    <message>
        <source>Positions</source>
        <translation>Positionen</translation>
    </message>
    <message>
        <source>Hours</source>
        <translation>Betriebsstunden</translation>
    </message>
    <message>
        <source>Status words</source>
        <translation>Statuswörter</translation>
    </message>
    <message>
        <source>Set current</source>
        <translation>Sollstrom</translation>
    </message>
    <message>
        <source>Measured current</source>
        <translation>Gemessener Strom</translation>
    </message>
    <message>
        <source>Maximum current</source>
        <translation>Maximaler Strom</translation>
    </message>
    <message>
        <source>Diode voltage</source>
        <translation>Diodenspannung</translation>
    </message>
    <message>
        <source>Set power</source>
        <translation>Sollleistung</translation>
    </message>
    <message>
        <source>Measured power</source>
        <translation>Gemessene Leistung</translation>
    </message>
    <message>
        <source>Diode 1 power</source>
        <translation>Leistung Diode 1</translation>
    </message>
    <message>
        <source>Diode 2 power</source>
        <translation>Leistung Diode 2</translation>
    </message>
    <message>
        <source>Diode 3 power</source>
        <translation>Leistung Diode 3</translation>
    </message>
    <message>
        <source>Diode 4 power</source>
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
        <source>Repetition rate</source>
        <translation>Wiederholrate</translation>
    </message>
    <message>
        <source>Q-switch off time</source>
        <translation>Güteschalter-Auszeit</translation>
    </message>
    <message>
        <source>Pulse energy</source>
        <translation>Pulsenergie</translation>
    </message>
    <message>
        <source>Attenuation</source>
        <translation>Abschwächung</translation>
    </message>
    <message>
        <source>Twin first-pulse share</source>
        <translation>Doppelpuls: Anteil erster Puls</translation>
    </message>
    <message>
        <source>Twin first-pulse delay</source>
        <translation>Doppelpuls: Verzögerung erster Puls</translation>
    </message>
    <message>
        <source>Twin pulse separation</source>
        <translation>Doppelpuls: Pulsabstand</translation>
    </message>
    <message>
        <source>Twin off time 1</source>
        <translation>Doppelpuls: Auszeit 1</translation>
    </message>
    <message>
        <source>Twin off time 2</source>
        <translation>Doppelpuls: Auszeit 2</translation>
    </message>
    <message>
        <source>Motor %1 index</source>
        <translation>Motor %1 Index</translation>
    </message>
    <message>
        <source>steps</source>
        <translation>Schritte</translation>
    </message>
    <message>
        <source>Crystal position</source>
        <translation>Kristallposition</translation>
    </message>
    <message>
        <source>Beam separation position</source>
        <translation>Position Strahltrennung</translation>
    </message>
    <message>
        <source>Control status word</source>
        <translation>Steuerungs-Statuswort</translation>
    </message>
    <message>
        <source>Pulse status word</source>
        <translation>Puls-Statuswort</translation>
    </message>
    <message>
        <source>Fault word</source>
        <translation>Fehlerwort</translation>
    </message>
    <message>
        <source>Diode hours</source>
        <translation>Diodenstunden</translation>
    </message>
    <message>
        <source>Crystal hours, position %1</source>
        <translation>Kristallstunden, Position %1</translation>
    </message>
    <message>
        <source>Beam separation hours, position %1</source>
        <translation>Stunden Strahltrennung, Position %1</translation>
    </message>
    <message>
        <source>Diode set point</source>
        <translation>Sollwert Diode</translation>
    </message>
    <message>
        <source>Chiller set point</source>
        <translation>Sollwert Kühler</translation>
    </message>
    <message>
        <source>SHG set point</source>
        <translation>Sollwert SHG</translation>
    </message>
    <message>
        <source>THG set point</source>
        <translation>Sollwert THG</translation>
    </message>
    <message>
        <source>4HG set point</source>
        <translation>Sollwert 4HG</translation>
    </message>
    <message>
        <source>5HG set point</source>
        <translation>Sollwert 5HG</translation>
    </message>
    <message>
        <source>Laser crystal set point</source>
        <translation>Sollwert Laserkristall</translation>
    </message>
    <message>
        <source>Q-switch set point</source>
        <translation>Sollwert Güteschalter</translation>
    </message>
    <message>
        <source>Diode temperature</source>
        <translation>Diodentemperatur</translation>
    </message>
    <message>
        <source>Chiller temperature</source>
        <translation>Kühlertemperatur</translation>
    </message>
    <message>
        <source>SHG temperature</source>
        <translation>SHG-Temperatur</translation>
    </message>
    <message>
        <source>THG temperature</source>
        <translation>THG-Temperatur</translation>
    </message>
    <message>
        <source>4HG temperature</source>
        <translation>4HG-Temperatur</translation>
    </message>
    <message>
        <source>5HG temperature</source>
        <translation>5HG-Temperatur</translation>
    </message>
    <message>
        <source>Laser crystal temperature</source>
        <translation>Laserkristall-Temperatur</translation>
    </message>
    <message>
        <source>Q-switch temperature</source>
        <translation>Güteschalter-Temperatur</translation>
    </message>
    <message>
        <source>Level 2</source>
        <translation>Füllstand 2</translation>
    </message>
    <message>
        <source>Water flow 2</source>
        <translation>Wasserdurchfluss 2</translation>
    </message>
    <message>
        <source>Level 1</source>
        <translation>Füllstand 1</translation>
    </message>
    <message>
        <source>Water flow 1</source>
        <translation>Wasserdurchfluss 1</translation>
    </message>
</context>
<context>
    <name>frmEventLog</name>
    <message>
        <source>Recorded in English, as the exports have it</source>
        <translation>Auf Englisch aufgezeichnet, wie in den Exporten</translation>
    </message>
    <message>
        <source>burst</source>
        <translation>Burst-Lauf</translation>
    </message>
    <message>
        <source>link</source>
        <translation>Verbindung</translation>
    </message>
    <message>
        <source>login</source>
        <translation>Anmeldung</translation>
    </message>
    <message>
        <source>memory</source>
        <translation>Speicher</translation>
    </message>
    <message>
        <source>program</source>
        <translation>Programm</translation>
    </message>
    <message>
        <source>records</source>
        <translation>Aufzeichnungen</translation>
    </message>
    <message>
        <source>remote</source>
        <translation>Fernsteuerung</translation>
    </message>
    <message>
        <source>setting</source>
        <translation>Einstellung</translation>
    </message>
    <message>
        <source>status</source>
        <translation>Zustand</translation>
    </message>
    <message>
        <source>warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>Event Log</source>
        <translation>Ereignisprotokoll</translation>
    </message>
    <message>
        <source>Kind:</source>
        <translation>Art:</translation>
    </message>
    <message>
        <source>Kind</source>
        <translation>Art</translation>
    </message>
    <message>
        <source>Search:</source>
        <translation>Suche:</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Suche</translation>
    </message>
    <message>
        <source>Export CSV...</source>
        <translation>CSV exportieren...</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message>
        <source>User</source>
        <translation>Benutzer</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Meldung</translation>
    </message>
    <message>
        <source>Events</source>
        <translation>Ereignisse</translation>
    </message>
    <message>
        <source>Events shown</source>
        <translation>Angezeigte Ereignisse</translation>
    </message>
    <message>
        <source>(all)</source>
        <translation>(alle)</translation>
    </message>
    <message>
        <source> (clock ahead)</source>
        <translation> (Uhr vorgestellt)</translation>
    </message>
    <message>
        <source>The computer&apos;s clock was set ahead when this was recorded: it is shown in the order recorded.</source>
        <translation>Die Uhr des Computers war bei dieser Aufzeichnung vorgestellt: Der Eintrag steht in der Reihenfolge der Aufzeichnung.</translation>
    </message>
    <message>
        <source>The newest %1 events</source>
        <translation>Die neuesten %1 Ereignisse</translation>
    </message>
    <message>
        <source>%1 events</source>
        <translation>%1 Ereignisse</translation>
    </message>
    <message>
        <source>Export Event Log</source>
        <translation>Ereignisprotokoll exportieren</translation>
    </message>
    <message>
        <source>CSV Files (*.csv)|*.csv|All Files (*.*)|*.*</source>
        <translation>CSV-Dateien (*.csv)|*.csv|Alle Dateien (*.*)|*.*</translation>
    </message>
    <message>
        <source>The event log could not be written to %1: %2</source>
        <translation>Das Ereignisprotokoll konnte nicht in %1 geschrieben werden: %2</translation>
    </message>
    <message>
        <source>Error !</source>
        <translation>Fehler !</translation>
    </message>
</context>
<context>
    <name>frmTrends</name>
    <message>
        <source>7 days</source>
        <translation>7 Tage</translation>
    </message>
    <message>
        <source>From - To</source>
        <translation>Von - Bis</translation>
    </message>
    <message>
        <source>Trends</source>
        <translation>Trends</translation>
    </message>
    <message>
        <source>Range:</source>
        <translation>Bereich:</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Bereich</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Eigener</translation>
    </message>
    <message>
        <source>From</source>
        <translation>Von</translation>
    </message>
    <message>
        <source>To</source>
        <translation>Bis</translation>
    </message>
    <message>
        <source>to</source>
        <translation>bis</translation>
    </message>
    <message>
        <source>Live</source>
        <translation>Laufend</translation>
    </message>
    <message>
        <source>Follow new samples as they are recorded</source>
        <translation>Neuen Messwerten folgen, sobald sie aufgezeichnet werden</translation>
    </message>
    <message>
        <source>Export CSV...</source>
        <translation>CSV exportieren...</translation>
    </message>
    <message>
        <source>The size of an exported PNG picture</source>
        <translation>Die Größe eines exportierten PNG-Bildes</translation>
    </message>
    <message>
        <source>Picture size</source>
        <translation>Bildgröße</translation>
    </message>
    <message>
        <source>As shown</source>
        <translation>Wie angezeigt</translation>
    </message>
    <message>
        <source>Export Picture...</source>
        <translation>Bild exportieren...</translation>
    </message>
    <message>
        <source>The chart with its legend as a PNG picture, or as a PDF page for reports</source>
        <translation>Das Diagramm mit Legende als PNG-Bild oder als PDF-Seite für Berichte</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>Export progress</source>
        <translation>Fortschritt des Exports</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Series</source>
        <translation>Messreihen</translation>
    </message>
    <message>
        <source>time</source>
        <translation>Zeit</translation>
    </message>
    <message>
        <source>Chart</source>
        <translation>Diagramm</translation>
    </message>
    <message>
        <source>Reading</source>
        <translation>Ablesung</translation>
    </message>
    <message>
        <source>word</source>
        <translation>Wort</translation>
    </message>
    <message>
        <source>Exporting to %1 ...</source>
        <translation>Export nach %1 ...</translation>
    </message>
    <message>
        <source>%1 rows exported to %2.</source>
        <translation>%1 Zeilen nach %2 exportiert.</translation>
    </message>
    <message>
        <source>Export cancelled: no file was written.</source>
        <translation>Export abgebrochen: Es wurde keine Datei geschrieben.</translation>
    </message>
    <message>
        <source>The trends could not be written to %1: %2</source>
        <translation>Die Trends konnten nicht in %1 geschrieben werden: %2</translation>
    </message>
    <message>
        <source>Error !</source>
        <translation>Fehler !</translation>
    </message>
    <message>
        <source>The picture could not be written to %1: %2</source>
        <translation>Das Bild konnte nicht in %1 geschrieben werden: %2</translation>
    </message>
    <message>
        <source>Picture saved to %1.</source>
        <translation>Bild in %1 gespeichert.</translation>
    </message>
    <message>
        <source>Saving the picture to %1 ...</source>
        <translation>Bild wird in %1 gespeichert ...</translation>
    </message>
    <message>
        <source>Export Trends</source>
        <translation>Trends exportieren</translation>
    </message>
    <message>
        <source>CSV Files (*.csv)|*.csv|All Files (*.*)|*.*</source>
        <translation>CSV-Dateien (*.csv)|*.csv|Alle Dateien (*.*)|*.*</translation>
    </message>
    <message>
        <source>Export Trends Picture</source>
        <translation>Trendbild exportieren</translation>
    </message>
    <message>
        <source>PNG Pictures (*.png)|*.png|PDF Documents (*.pdf)|*.pdf|All Files (*.*)|*.*</source>
        <translation>PNG-Bilder (*.png)|*.png|PDF-Dokumente (*.pdf)|*.pdf|Alle Dateien (*.*)|*.*</translation>
    </message>
    <message>
        <source>10 min</source>
        <translation>10 Min.</translation>
    </message>
    <message>
        <source>Legend</source>
        <translation>Legende</translation>
    </message>
</context>
</TS>
