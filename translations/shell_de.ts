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
</TS>
