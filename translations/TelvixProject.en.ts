<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>Telvix::Connection</name>
    <message numerus="yes">
        <source>Found %n device(s)</source>
        <translation>
            <numerusform>Found %n device</numerusform>
            <numerusform>Found %n devices</numerusform>
        </translation>
    </message>
</context>
</TS>
