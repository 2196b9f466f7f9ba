<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>Orvand::StatusView</name>
    <message numerus="yes">
        <source>Received %n byte(s)</source>
        <translation>
            <numerusform>Received %n byte</numerusform>
            <numerusform>Received %n bytes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source> (repeated %n times)</source>
        <translation>
            <numerusform> (repeated %n time)</numerusform>
            <numerusform> (repeated %n times)</numerusform>
        </translation>
    </message>
</context>
</TS>
