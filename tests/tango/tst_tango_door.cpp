// The door's replies as laser-tango reads them, the state it makes of them,
// and its command line.
#include "tango/DoorBridge.h"
#include "tango/ServerOptions.h"

#include <QTest>

// Each private slot is a QTest case. snapshot checks the reply parsers, state runs every
// state_data row through Judge, and options runs every options_data row through
// ParseServerOptions.
class TstTangoDoor : public QObject {
    Q_OBJECT
private slots:
    void snapshot();
    void state_data();
    void state();
    void options_data();
    void options();
};

void TstTangoDoor::snapshot() {
    // A snapshot is entries split by '|', each written name=text;age in ms. Power, with empty text
    // and age -1, must read as not known.
    const auto s =
        ParseSnapshot("Current=12.40;130|Max Current=40.00;5000|Power=;-1|Activity=box \"A=1; B\";0|"
                      "Warnings=ChillTemp,WaterFlow;20");
    QVERIFY(s);
    QCOMPARE(s->at("Current").text, std::string("12.40"));
    QCOMPARE(s->at("Current").ageMs, 130LL);
    QCOMPARE(s->at("Max Current").text, std::string("40.00"));
    QVERIFY(!s->at("Power").known());
    // A caption may hold '=' and ';': the name ends at the first '=', the age starts after the last ';'.
    QCOMPARE(s->at("Activity").text, std::string("box \"A=1; B\""));
    QCOMPARE(s->at("Warnings").text, std::string("ChillTemp,WaterFlow"));
    // What is not a snapshot is never taken for one.
    for (const char* bad : {"ERR syntax unknown query \"Snapshot\"", "", "OK", "Current=12.40", "Current=1;x",
                            "Current=1;5|", "=1;5"})
        QVERIFY2(!ParseSnapshot(bad), bad);
    // An "ERR" reply splits at spaces: the first word after ERR is the code, and everything after
    // it is the text.
    QCOMPARE(ParseError("ERR busy a box waits")->code, std::string("busy"));
    QCOMPARE(ParseError("ERR busy a box waits")->text, std::string("a box waits"));
    // A plain value is not taken for an error.
    QVERIFY(!ParseError("12.40"));
    // ParseNumber takes the whole string or nothing. "12.4 A" with a trailing unit is refused, and
    // so is the empty string.
    QCOMPARE(*ParseNumber("12.40"), 12.4);
    QCOMPARE(*ParseNumber("-1"), -1.0);
    QVERIFY(!ParseNumber("12.4 A"));
    QVERIFY(!ParseNumber(""));
}

// Needed so addColumn<LaserState> and QFETCH can carry the enum through the data table.
Q_DECLARE_METATYPE(LaserState)

void TstTangoDoor::state_data() {
    // ownLine is what the bridge itself reports for its own ramp, and it is empty when there is
    // none. says is a substring the status must contain.
    QTest::addColumn<QString>("snapshot");
    QTest::addColumn<bool>("reachable");
    QTest::addColumn<QString>("ownLine");
    QTest::addColumn<LaserState>("state");
    QTest::addColumn<QString>("says");
    // Baseline reply: line ok, idle, no warnings, diodes off, and every age small.
    const QString ok = "Line=ok;0|Activity=idle;0|Diode=OFF;100|Current=0.00;100|Warnings=none;100";
    // Unreachable wins over a healthy snapshot. The status comes from DoorView::unreachable, set
    // in state().
    QTest::newRow("door gone") << ok << false << "" << LaserState::Unknown << "cannot reach";
    // A lost line outranks a lit warning and diodes that are on: Fault, not Alarm or On.
    QTest::newRow("line lost, a warning lit too")
        << "Line=lost;0|Activity=line lost;0|Warnings=ChillTemp;100|Diode=ON;100" << true << ""
        << LaserState::Fault << "lost";
    // A closed line means no one is logged in. The warnings are unknown here (age -1) and still
    // give Disable.
    QTest::newRow("nobody logged in")
        << "Line=closed;0|Activity=idle;0|Warnings=;-1" << true << "" << LaserState::Disable << "logged in";
    // A waiting box disables, and its caption shows in the status.
    QTest::newRow("a box") << "Line=ok;0|Activity=box \"Confirm\";0|Warnings=none;10" << true << ""
                           << LaserState::Disable << "Confirm";
    QTest::newRow("a motor") << "Line=ok;0|Activity=motor;0|Warnings=none;10" << true << ""
                             << LaserState::Disable << "motor";
    // Only a ramp paired with a non-empty ownLine gives Moving, even with a warning lit. The
    // status then quotes ownLine.
    QTest::newRow("own ramp, warning lit")
        << "Line=ok;0|Activity=ramp 1.00 A to 5.00 A by laser-tango;0|"
           "Warnings=ChillTemp;10|Diode=ON;10"
        << true << "Current = 5.00" << LaserState::Moving << "Current = 5.00";
    // A ramp credited to anything else leaves the state to the diodes (On), and the status quotes
    // the activity.
    QTest::newRow("someone else's ramp is not ours")
        << "Line=ok;0|Activity=ramp 1.00 A to 5.00 A by script;0|Warnings=none;10|Diode=ON;10|Current=1.00;5"
        << true << "" << LaserState::On << "ramp 1.00 A";
    // The comma list of warnings comes back with a space after each comma.
    QTest::newRow("warning lit") << "Line=ok;0|Activity=idle;0|Warnings=ChillTemp,WaterFlow;100|Diode=ON;100"
                                 << true << "" << LaserState::Alarm << "ChillTemp, WaterFlow";
    // With diodes on, the status shows the current in amperes.
    QTest::newRow("diodes on") << "Line=ok;0|Activity=idle;0|Warnings=none;100|Diode=ON;100|Current=12.40;50"
                               << true << "" << LaserState::On << "12.40 A";
    QTest::newRow("diodes off") << ok << true << "" << LaserState::Off << "off";
    // With the default DoorConfig, status 12000 ms old while idle counts as Fault, and the status
    // names the age in seconds.
    QTest::newRow("status unread for 12 s while idle")
        << "Line=ok;0|Activity=idle;0|Warnings=none;12000|Diode=ON;12000" << true << "" << LaserState::Fault
        << "12 s";
    // The same 12000 ms age during a program stays On, and the status names the activity instead.
    QTest::newRow("status 12 s old while a program runs")
        << "Line=ok;0|Activity=program;0|Warnings=none;12000|Diode=ON;12000" << true << "" << LaserState::On
        << "program";
}

void TstTangoDoor::state() {
    QFETCH(QString, snapshot);
    QFETCH(bool, reachable);
    QFETCH(QString, ownLine);
    QFETCH(LaserState, state);
    QFETCH(QString, says);
    // The DoorView is filled by hand, so Judge is tested without any connection.
    DoorView v;
    v.reachable = reachable;
    v.unreachable = "cannot reach the program's remote door at 127.0.0.1:5025";
    // Dereferenced unchecked, so every row's snapshot must parse.
    v.values = *ParseSnapshot(snapshot.toStdString());
    v.ownLine = ownLine.toStdString();
    // ownRamp follows ownLine: it is set exactly when ownLine is non-empty.
    v.ownRamp = !ownLine.isEmpty();
    const Judgement j = Judge(v, DoorConfig{});
    // Compared as plain ints.
    QCOMPARE(int(j.state), int(state));
    // Only containment is checked, so the rest of the status wording is free to change.
    QVERIFY2(QString::fromStdString(j.status).contains(says), j.status.c_str());
}

void TstTangoDoor::options_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("endpoint"); // "" when refused
    QTest::addColumn<QString>("rest");
    // With no endpoint given, a loopback endpoint with an empty port goes last.
    QTest::newRow("no endpoint: loopback") << QStringList{"1", "-nodb"} << "giop:tcp:127.0.0.1:"
                                           << "1 -nodb";
    QTest::newRow("endpoint without host: loopback")
        << QStringList{"1", "-ORBendPoint", "giop:tcp::10000"} << "giop:tcp:127.0.0.1:10000"
        << "1";
    // -port and its value leave the args and come back as an endpoint.
    QTest::newRow("-port becomes an endpoint")
        << QStringList{"1", "-port", "10001", "-nodb"} << "giop:tcp:127.0.0.1:10001"
        << "1 -nodb";
    QTest::newRow("loopback named") << QStringList{"1", "-ORBendPoint", "giop:tcp:localhost:10002"}
                                    << "giop:tcp:localhost:10002"
                                    << "1";
    // A non-loopback host is refused unless --listen-beyond-loopback is given.
    QTest::newRow("network refused") << QStringList{"1", "-ORBendPoint", "giop:tcp:10.1.2.3:10003"} << ""
                                     << "";
    QTest::newRow("network, knowingly")
        << QStringList{"1", "--listen-beyond-loopback", "-ORBendPoint", "giop:tcp:10.1.2.3:10003"}
        << "giop:tcp:10.1.2.3:10003"
        << "1";
    // --door-port and --token-file are consumed with their values and never reach Tango.
    QTest::newRow("door options taken out")
        << QStringList{"1", "--door-port", "6000", "--token-file", "/t", "-nodb"} << "giop:tcp:127.0.0.1:"
        << "1 -nodb";
    // 65535 is the highest accepted door port. -h sets help and is dropped from the Tango args.
    QTest::newRow("the last door port, help")
        << QStringList{"1", "--door-port", "65535", "--token-file", "/t", "-h"} << "giop:tcp:127.0.0.1:"
        << "1";
    // 65536 and 0 both fall outside the accepted door ports.
    QTest::newRow("door port just past the last") << QStringList{"1", "--door-port", "65536"} << ""
                                                  << "";
    QTest::newRow("door port zero") << QStringList{"1", "--door-port", "0"} << ""
                                    << "";
    // An option given last without its value is an error, not ignored.
    QTest::newRow("door port without its value") << QStringList{"1", "-nodb", "--door-port"} << ""
                                                 << "";
    QTest::newRow("token file without its value") << QStringList{"1", "--token-file"} << ""
                                                  << "";
}

void TstTangoDoor::options() {
    QFETCH(QStringList, args);
    QFETCH(QString, endpoint);
    QFETCH(QString, rest);
    std::vector<std::string> argv{"laser-tango"};
    for (const QString& a : args)
        argv.push_back(a.toStdString());
    // The lookup answers nullptr for every name, so each result depends on argv alone.
    const ServerOptions o = ParseServerOptions(argv, [](const char*) -> const char* { return nullptr; });
    if (endpoint.isEmpty()) {
        QVERIFY(!o.error.empty());
        return;
    }
    QVERIFY2(o.error.empty(), o.error.c_str());
    QStringList got;
    // Index 0 of tangoArgs is left out of the comparison.
    for (size_t k = 1; k < o.tangoArgs.size(); ++k)
        got << QString::fromStdString(o.tangoArgs[k]);
    // The endpoint is always appended last, after the remaining args in their order.
    QCOMPARE(got, (rest.split(' ') << "-ORBendPoint" << endpoint));
    // Every row with a door port also passes "/t" as its token file.
    if (args.contains("--door-port")) {
        QCOMPARE(*o.doorPort, args.at(args.indexOf("--door-port") + 1).toInt());
        QCOMPARE(*o.tokenFile, std::string("/t"));
    }
    // Notes appear exactly when the loopback guard is lifted.
    QCOMPARE(o.notes.empty(), !args.contains("--listen-beyond-loopback"));
    QCOMPARE(o.help, args.contains("-h"));
}

QTEST_GUILESS_MAIN(TstTangoDoor)
#include "tst_tango_door.moc"
