// orvexctl exporter as monitoring and a network meet it: readings that go with their controller, the
// address it serves on, HTTP answered to the standard under idle and slow clients, TLS and passwords.
#include "ExporterClient.h"

#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {
// Made by htpasswd -nbBC (Apache's bcrypt, not the one the exporter uses).
constexpr const char *kPromHash = "$2y$10$q.tc1jIT90Dji2RRipcfCutc5iLAuMYHHoBjoIy359S7DLESCaTE6";  // scrape-me
constexpr const char *kOtherHash = "$2y$05$s7fo5rjGn0Yvk2siAoK/YOuz/VacddP0fT83lPuF.s1JJhozf6zt2"; // second one

const char *const kReadings[] = {"orvex_temperature_celsius", "orvex_input_volts", "orvex_fan_pwm_ratio",
                                 "orvex_alarm_code", "orvex_last_frame_timestamp_seconds"};

class Exporter : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QString File(const QString &name) const { return files.filePath(name); }
    QString Write(const QString &name, const QByteArray &text) const
    {
        QFile file(File(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return file.fileName();
    }
    // A throwaway certificate for 127.0.0.1, ::1 and localhost, and its key.
    void MakeCertificate(const QString &cert, const QString &key, const QStringList &keyKind)
    {
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      QStringList{"req", "-x509", "-nodes", "-days", "2", "-subj", "/CN=localhost", "-addext",
                                  "subjectAltName=DNS:localhost,IP:127.0.0.1,IP:::1", "-keyout", key, "-out", cert} +
                          keyKind);
        ASSERT_TRUE(openssl.waitForFinished(60000));
        ASSERT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();
    }
    QTemporaryDir runtime;
    QTemporaryDir files;
};

bool HasReadings(const QMap<QString, double> &samples, const QString &port)
{
    return std::any_of(std::begin(kReadings), std::end(kReadings),
                       [&](const char *name) { return samples.contains(Series(name, port)); });
}

bool CanListenOn(const QHostAddress &address)
{
    QTcpServer probe;
    return probe.listen(address);
}
} // namespace

// A controller that stops sending (the port stays open) or goes away serves no reading: only
// orvex_up 0 and its counters, so no dashboard draws a flat line and no alarm 0 reads as healthy.
TEST_F(Exporter, ADownControllerServesNoReadingsUntilItsNextFrame)
{
    const QString hot = runtime.filePath(QStringLiteral("hot"));
    SimProcess heat(runtime.path(), {"--input", "128", "--alarm", "3", "--link", hot});
    SimProcess other(runtime.path(), {"--input", "100"});
    ExporterProcess exporter(runtime.path(), {"--listen", "127.0.0.1:0", "-p", hot, "-p", other.device});
    ASSERT_NE(exporter.port, 0) << exporter.Said().toStdString();

    QMap<QString, double> m;
    ASSERT_TRUE(WaitUntil([&] {
        m = Scrape(exporter.port);
        return m.value(Series("orvex_up", hot)) == 1 && m.value(Series("orvex_up", other.device)) == 1;
    }));
    EXPECT_EQ(m.value(Series("orvex_alarm_code", hot), -1), 3);
    EXPECT_TRUE(m.contains(Series("orvex_temperature_celsius", hot)));

    const auto downWithoutReadings = [&](const QString &port) {
        return WaitUntil([&] {
                   m = Scrape(exporter.port);
                   return m.value(Series("orvex_up", port), -1) == 0;
               }) &&
               !HasReadings(m, port) && m.contains(Series("orvex_frames_total", port)) &&
               m.contains(Series("orvex_bad_frames_total", port));
    };
    // Stopped, the simulator holds its line open and sends nothing, as a controller that hangs.
    ::kill(static_cast<pid_t>(heat.process.processId()), SIGSTOP);
    EXPECT_TRUE(downWithoutReadings(hot)) << QStringList(m.keys()).join(' ').toStdString();
    EXPECT_TRUE(HasReadings(m, other.device));
    EXPECT_EQ(m.value(Series("orvex_up", other.device)), 1);

    ::kill(static_cast<pid_t>(heat.process.processId()), SIGCONT);
    EXPECT_TRUE(WaitUntil([&] {
        m = Scrape(exporter.port);
        return m.value(Series("orvex_up", hot)) == 1 && m.value(Series("orvex_alarm_code", hot), -1) == 3;
    }));

    heat.Kill(); // the line goes away, and its link with it, as udev takes an unplugged adapter's
    QFile::remove(hot);
    EXPECT_TRUE(downWithoutReadings(hot)) << QStringList(m.keys()).join(' ').toStdString();
    EXPECT_TRUE(HasReadings(m, other.device));
}

// --listen: IPv6 served, and a wrong address said plainly before any port is opened.
TEST_F(Exporter, ListenAddressesAreCheckedFirstAndSaidPlainly)
{
    SimProcess sim(runtime.path());
    const QString opened = sim.device + QStringLiteral(": open");

    if (CanListenOn(QHostAddress::LocalHostIPv6)) {
        ExporterProcess v6(runtime.path(), {"--listen", "[::1]:0", "-p", sim.device});
        ASSERT_NE(v6.port, 0) << v6.Said().toStdString();
        EXPECT_TRUE(v6.Said().contains(QStringLiteral("at http://[::1]:%1/metrics").arg(v6.port)));
        EXPECT_EQ(Ask(v6.port, "GET", "/metrics", Reach(QStringLiteral("::1"))).status, 200);
        v6.Stop();
        ExporterProcess every(runtime.path(), {"--listen", "[::]:0", "-p", sim.device});
        ASSERT_NE(every.port, 0) << every.Said().toStdString();
        EXPECT_EQ(Ask(every.port, "GET", "/metrics", Reach(QStringLiteral("::1"))).status, 200);
        EXPECT_EQ(Ask(every.port, "GET", "/metrics", Reach()).status, 200);
    } else {
        ADD_FAILURE() << "this machine has no IPv6 loopback: [::1] not tried";
    }

    QTcpServer holder;
    ASSERT_TRUE(holder.listen(QHostAddress::LocalHost));
    const QString busy = QStringLiteral("127.0.0.1:%1").arg(holder.serverPort());
    const struct
    {
        QString address;
        int code;
        QString said;
    } cases[] = {
        {busy, 1, QStringLiteral("cannot listen on %1: the address is in use").arg(busy)},
        {"192.0.2.1:9810", 1, "cannot listen on 192.0.2.1:9810: 192.0.2.1 is not an address of this machine"},
        {"::1:9810", 2, "--listen \"::1:9810\": an IPv6 address goes in brackets, as in [::1]:9810"},
        {"[::1]", 2, "no port after the address"},
        {"127.0.0.1:65536", 2, "\"65536\" is not a port"},
        {"127.0.0.1:9810,[::1]:9810", 2, "it takes one address, not a list"},
        {"bench-1.example.net:9810", 2, "\"bench-1.example.net\" is not an IP address"},
        {"", 2, "--listen \"\": it is empty"},
    };
    for (const auto &c : cases) {
        const CliRun run =
            RunOrvexctl({"exporter", "--listen", c.address, "-p", sim.device}, {}, runtime.path(), 20000);
        EXPECT_EQ(run.code, c.code) << c.address.toStdString() << ": " << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.said)) << c.address.toStdString() << ": " << run.err.toStdString();
        EXPECT_FALSE(run.err.contains(opened)) << c.address.toStdString() << ": " << run.err.toStdString();
    }

    const CliRun twice = RunOrvexctl({"exporter", "--listen", "127.0.0.1:0", "--listen", "[::1]:0", "-p", sim.device});
    EXPECT_EQ(twice.code, 2);
    EXPECT_TRUE(twice.err.contains(QStringLiteral("--listen is given more than once"))) << twice.err.toStdString();
    const CliRun nameless = RunOrvexctl({"exporter", "--listen", "127.0.0.1:0", "-p", ""});
    EXPECT_EQ(nameless.code, 2);
    EXPECT_TRUE(nameless.err.contains(QStringLiteral("--port is given an empty name"))) << nameless.err.toStdString();
}

// The answers a scraper, a browser or a bad client gets, one connection each unless kept.
TEST_F(Exporter, AnswersHttpToTheStandard)
{
    SimProcess sim(runtime.path());
    ExporterProcess exporter(runtime.path(), {"--listen", "127.0.0.1:0", "-p", sim.device});
    ASSERT_NE(exporter.port, 0) << exporter.Said().toStdString();

    const Answer get = Ask(exporter.port, "GET", "/metrics");
    ASSERT_EQ(get.status, 200);
    EXPECT_EQ(get.Header("Content-Type"), "text/plain; version=0.0.4; charset=utf-8");
    EXPECT_EQ(get.Header("Content-Length").toInt(), get.body.size());
    EXPECT_TRUE(get.body.contains("orvex_up{port="));

    const Answer head = Ask(exporter.port, "HEAD", "/metrics");
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.Header("Content-Type"), get.Header("Content-Type"));
    EXPECT_GT(head.Header("Content-Length").toInt(), 0);
    EXPECT_TRUE(head.body.isEmpty()) << head.body.toStdString();

    EXPECT_EQ(Ask(exporter.port, "GET", "/metrics?name[]=orvex_up").status, 200);
    EXPECT_EQ(Ask(exporter.port, "GET", "/").status, 200);
    EXPECT_EQ(Ask(exporter.port, "GET", "/metricsx").status, 404);
    const Answer post = Ask(exporter.port, "POST", "/metrics");
    EXPECT_EQ(post.status, 405);
    EXPECT_EQ(post.Header("Allow"), "GET, HEAD");

    const auto raw = [&](const QByteArray &request) {
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), exporter.port);
        EXPECT_TRUE(socket.waitForConnected(5000));
        socket.write(request);
        return ReadToClose(socket, 10000);
    };
    EXPECT_EQ(ParseAnswer(raw("GARBAGE\r\n\r\n")).status, 400);
    EXPECT_EQ(ParseAnswer(raw("GET /metrics HTTP/1.1\r\n\r\n")).status, 400); // HTTP/1.1 without Host
    EXPECT_EQ(ParseAnswer(raw("GET /metrics HTTP/1.1\r\nHost: a\r\n folded: header\r\n\r\n")).status, 400);
    EXPECT_EQ(ParseAnswer(raw("GET /metrics HTTP/1.1\r\nHost : a\r\n\r\n")).status, 400);
    EXPECT_EQ(ParseAnswer(raw("GET /metrics HTTP/2.0\r\nHost: a\r\n\r\n")).status, 505);
    EXPECT_EQ(ParseAnswer(raw("GET /metrics HTTP/1.1\r\nHost: a\r\nX: " + QByteArray(9000, 'x') + "\r\n\r\n")).status,
              431);
    // Two requests in one write: two answers, in order, on the one connection.
    const QByteArray two = raw("GET /metrics HTTP/1.1\r\nHost: a\r\n\r\nHEAD / HTTP/1.1\r\nHost: a\r\n"
                               "Connection: close\r\n\r\n");
    EXPECT_EQ(two.count("HTTP/1.1 200 OK"), 2) << two.left(200).toStdString();
    EXPECT_TRUE(two.endsWith("\r\n\r\n")); // the HEAD's answer ends the stream, without a body
}

// Idle and slow clients hold no worker: a scrape is answered at once beside them, and the server
// lets go of them by itself.
TEST_F(Exporter, IdleAndSlowClientsHoldUpNoScrape)
{
    SimProcess sim(runtime.path());
    ExporterProcess exporter(runtime.path(), {"--listen", "127.0.0.1:0", "-p", sim.device});
    ASSERT_NE(exporter.port, 0) << exporter.Said().toStdString();
    const auto connectIdle = [&](int count) {
        std::vector<std::unique_ptr<QTcpSocket>> sockets;
        for (int i = 0; i < count; ++i) {
            auto socket = std::make_unique<QTcpSocket>();
            socket->connectToHost(QStringLiteral("127.0.0.1"), exporter.port);
            EXPECT_TRUE(socket->waitForConnected(5000));
            sockets.push_back(std::move(socket));
        }
        return sockets;
    };

    auto idle = connectIdle(6);
    std::unique_ptr<QTcpSocket> partial = std::move(connectIdle(1).front());
    partial->write("GET /metrics HTTP/1.1\r\n");
    partial->waitForBytesWritten(1000);
    // The scrape's one second is its time-out, not a measure of speed.
    EXPECT_EQ(Ask(exporter.port, "GET", "/metrics", Reach(), 1000).status, 200);

    // Far more idle connections than it keeps: the quietest make way, and scrapes still get in.
    auto flood = connectIdle(150);
    EXPECT_EQ(Ask(exporter.port, "GET", "/metrics", Reach(), 1000).status, 200);
    EXPECT_EQ(Ask(exporter.port, "GET", "/metrics", Reach(), 1000).status, 200);
    flood.clear();
    idle.clear();

    // Without a crowd to make way for: an idle client is let go of, and so is one that sends a
    // header line now and then, for a request has a time limit as a whole.
    std::unique_ptr<QTcpSocket> quiet = std::move(connectIdle(1).front());
    std::unique_ptr<QTcpSocket> trickle = std::move(connectIdle(1).front());
    trickle->write("GET /metrics HTTP/1.1\r\n");
    QElapsedTimer trickling;
    trickling.start();
    while (trickle->state() == QAbstractSocket::ConnectedState && trickling.elapsed() < 30000) {
        trickle->write("X-Slow: 1\r\n");
        trickle->waitForDisconnected(500);
    }
    EXPECT_NE(trickle->state(), QAbstractSocket::ConnectedState) << "a trickling client was kept for 30 s";
    EXPECT_TRUE(quiet->state() != QAbstractSocket::ConnectedState || quiet->waitForDisconnected(15000))
        << "an idle client was kept";
    EXPECT_EQ(Ask(exporter.port, "GET", "/metrics", Reach(), 1000).status, 200);
}

// --web-config: TLS with a password; nothing but 401 without the right one; certificates checked.
TEST_F(Exporter, WebConfigServesTlsToThoseWithThePasswordOnly)
{
    const QString cert = File(QStringLiteral("orvex.crt"));
    const QString key = File(QStringLiteral("orvex.key"));
    ASSERT_NO_FATAL_FAILURE(MakeCertificate(cert, key, {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1"}));
    // Relative paths are read beside the web configuration, wherever the exporter runs.
    const QString config = Write(QStringLiteral("web.yml"),
                                 QByteArray("tls_server_config:\n  cert_file: orvex.crt\n  key_file: orvex.key\n"
                                            "http_server_config:\n  headers:\n    X-Content-Type-Options: nosniff\n"
                                            "basic_auth_users:\n  prom: ") +
                                     kPromHash + "\n  other: '" + kOtherHash + "'\n");
    SimProcess sim(runtime.path());
    ExporterProcess exporter(runtime.path(), {"--listen", "127.0.0.1:0", "--web-config", config, "-p", sim.device});
    ASSERT_NE(exporter.port, 0) << exporter.Said().toStdString();
    EXPECT_TRUE(exporter.Said().contains(QStringLiteral("at https://127.0.0.1:%1/metrics").arg(exporter.port)));

    Reach reach;
    reach.tls = true;
    reach.trusted = QSslCertificate::fromPath(cert);
    for (const QByteArray &wrong : {QByteArray(), QByteArray("prom:scrape-you"), QByteArray("nobody:scrape-me"),
                                    QByteArray("prom:"), QByteArray("prom:scrape-me\0x", 16)}) {
        reach.authorization = wrong;
        const Answer refused = Ask(exporter.port, "GET", "/metrics", reach);
        EXPECT_EQ(refused.status, 401) << wrong.toStdString();
        EXPECT_TRUE(refused.Header("WWW-Authenticate").startsWith("Basic ")) << refused.head.toStdString();
        EXPECT_FALSE(refused.body.contains("orvex_")) << refused.body.toStdString();
        EXPECT_EQ(Ask(exporter.port, "GET", "/", reach).status, 401);
    }
    for (const QByteArray &right : {QByteArray("prom:scrape-me"), QByteArray("other:second one")}) {
        reach.authorization = right;
        for (int again = 0; again < 2; ++again) { // the second time from what was granted
            const Answer served = Ask(exporter.port, "GET", "/metrics", reach);
            EXPECT_EQ(served.status, 200) << right.toStdString();
            EXPECT_TRUE(served.body.contains("orvex_up{port=")) << served.body.toStdString();
            EXPECT_EQ(served.Header("X-Content-Type-Options"), "nosniff");
        }
    }
    EXPECT_EQ(Ask(exporter.port, "HEAD", "/metrics", reach).body, QByteArray());

    // Plain HTTP on the TLS port gets no metrics.
    QTcpSocket plain;
    plain.connectToHost(QStringLiteral("127.0.0.1"), exporter.port);
    ASSERT_TRUE(plain.waitForConnected(5000));
    plain.write("GET /metrics HTTP/1.1\r\nHost: a\r\nAuthorization: Basic cHJvbTpzY3JhcGUtbWU=\r\n\r\n");
    EXPECT_FALSE(ReadToClose(plain, 10000).contains("orvex_"));
    exporter.Stop();

    // Client certificates: the exporter's own certificate stands as the only client CA here.
    const QString mutual = Write(QStringLiteral("mutual.yml"),
                                 "tls_server_config:\n  cert_file: orvex.crt\n  key_file: orvex.key\n"
                                 "  client_auth_type: RequireAndVerifyClientCert\n  client_ca_file: orvex.crt\n");
    ExporterProcess verifying(runtime.path(), {"--listen", "127.0.0.1:0", "--web-config", mutual, "-p", sim.device});
    ASSERT_NE(verifying.port, 0) << verifying.Said().toStdString();
    Reach anonymous;
    anonymous.tls = true;
    anonymous.trusted = reach.trusted;
    EXPECT_EQ(Ask(verifying.port, "GET", "/metrics", anonymous).status, 0);
    Reach known = anonymous;
    known.clientCertificate = reach.trusted.front();
    QFile keyFile(key);
    ASSERT_TRUE(keyFile.open(QIODevice::ReadOnly));
    known.clientKey = QSslKey(keyFile.readAll(), QSsl::Ec);
    EXPECT_EQ(Ask(verifying.port, "GET", "/metrics", known).status, 200);
}

// A web configuration that cannot work is refused at the start, naming the file and what is wrong,
// before any address or port is touched; none of them waits (a FIFO is not read).
TEST_F(Exporter, WebConfigThatCannotWorkIsRefusedAtStart)
{
    ASSERT_NO_FATAL_FAILURE(MakeCertificate(File("orvex.crt"), File("orvex.key"), {"-newkey", "rsa:2048"}));
    ASSERT_NO_FATAL_FAILURE(MakeCertificate(File("other.crt"), File("other.key"), {"-newkey", "rsa:2048"}));
    ASSERT_EQ(::mkfifo(QFile::encodeName(File("fifo.yml")).constData(), 0600), 0);
    const QByteArray tls = "tls_server_config:\n  cert_file: orvex.crt\n  key_file: orvex.key\n";
    const struct
    {
        const char *name;
        QByteArray text; // none: the file is left as it is
        const char *said;
    } cases[] = {
        {"missing.yml", {}, "missing.yml: no such file"},
        {"fifo.yml", {}, "fifo.yml: not a regular file"},
        {"broken.yml", "basic_auth_users: [prom\n", "line 2: not YAML"},
        {"misspelt.yml", "tls_config:\n  cert_file: orvex.crt\n", "line 1: unknown key \"tls_config\""},
        {"half.yml", "tls_server_config:\n  cert_file: orvex.crt\n", "cert_file is given without key_file"},
        {"absent.yml", "tls_server_config:\n  cert_file: nothere.crt\n  key_file: orvex.key\n",
         "line 2: cert_file " /* and the whole path */},
        {"swapped.yml", "tls_server_config:\n  cert_file: orvex.key\n  key_file: orvex.crt\n", "no PEM certificate"},
        {"mismatch.yml", "tls_server_config:\n  cert_file: orvex.crt\n  key_file: other.key\n",
         "is the key the certificate's own?"},
        {"versions.yml", tls + "  min_version: TLS13\n  max_version: TLS12\n", "min_version is above max_version"},
        {"old.yml", tls + "  min_version: TLS10\n", "TLS 1.2 and 1.3 only"},
        {"ciphers.yml", tls + "  cipher_suites: [TLS_AES_128_GCM_SHA256]\n", "cipher_suites is not supported"},
        {"clear.yml", "basic_auth_users:\n  prom: scrape-me\n", "line 2: the password of prom is not a bcrypt hash"},
        {"twice.yml", QByteArray("basic_auth_users:\n  prom: ") + kPromHash + "\n  prom: " + kOtherHash + "\n",
         "line 3: prom is given twice"},
        {"limit.yml", "rate_limit:\n  burst: 20\n", "rate_limit is not supported"},
    };
    SimProcess sim(runtime.path());
    for (const auto &c : cases) {
        const QString path = c.text.isNull() ? File(QString::fromLatin1(c.name)) : Write(c.name, c.text);
        const CliRun run = RunOrvexctl({"exporter", "--listen", "127.0.0.1:0", "--web-config", path, "-p", sim.device},
                                       {}, runtime.path(), 20000);
        EXPECT_EQ(run.code, 1) << c.name << ": " << run.err.toStdString();
        EXPECT_TRUE(run.err.startsWith(QStringLiteral("orvexctl: --web-config %1: ").arg(path)))
            << c.name << ": " << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.said))) << c.name << ": " << run.err.toStdString();
        EXPECT_FALSE(run.err.contains(QStringLiteral(": open"))) << c.name << ": " << run.err.toStdString();
    }
}

// A second name that comes to lead to a port already read (a link made after the start) is said
// once; the first keeps being read and served, and the second is not opened beside it.
TEST_F(Exporter, ASecondNameForAPortAlreadyReadIsSaidOnce)
{
    const QString first = runtime.filePath(QStringLiteral("first"));
    const QString second = runtime.filePath(QStringLiteral("second"));
    SimProcess sim(runtime.path(), {"--link", first});
    ExporterProcess exporter(runtime.path(), {"--listen", "127.0.0.1:0", "-p", first, "-p", second});
    ASSERT_NE(exporter.port, 0) << exporter.Said().toStdString();
    ASSERT_TRUE(WaitUntil([&] { return Scrape(exporter.port).value(Series("orvex_up", first)) == 1; }));

    ASSERT_TRUE(QFile::link(sim.device, second));
    const QString sameDevice = second + QStringLiteral(": the same device as ") + first;
    ASSERT_TRUE(WaitUntil([&] { return exporter.Said().contains(sameDevice); })) << exporter.Said().toStdString();
    // Several reopening rounds later: still one line about it, and the first gets every frame.
    const double framesBefore = Scrape(exporter.port).value(Series("orvex_frames_total", first));
    for (int scrape = 0; scrape < 5; ++scrape) {
        QThread::msleep(1000);
        const QMap<QString, double> m = Scrape(exporter.port);
        EXPECT_EQ(m.value(Series("orvex_up", first)), 1);
        EXPECT_EQ(m.value(Series("orvex_up", second), -1), 0);
    }
    EXPECT_GE(Scrape(exporter.port).value(Series("orvex_frames_total", first)) - framesBefore, 4); // one a second
    const QString said = exporter.Said();
    EXPECT_EQ(said.count(second + QStringLiteral(": ")), 2) << said.toStdString(); // not there at the start, then this
    EXPECT_EQ(said.count(sameDevice), 1) << said.toStdString();
    EXPECT_FALSE(said.contains(second + QStringLiteral(": open"))) << said.toStdString();
    EXPECT_EQ(said.count(first + QStringLiteral(": ")), 1) << said.toStdString(); // its one "open"
}
