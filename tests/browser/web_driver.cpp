/*
 * Drives a headless Chromium for tests by starting chromedriver as a child process on a localhost
 * port, polling its /status until it reports ready, then opening one session whose id is part of
 * every later request path. Every request goes through call, which sends JSON over HTTP, blocks in
 * a local event loop until the reply finishes, and throws a WebDriverError for a WebDriver error
 * object or a network error. shutDown serves both the destructor and a failed constructor: it
 * deletes the session, then ends chromedriver and its process group. The page helpers each wrap
 * one or two endpoints and rely on the session made in the constructor.
 */
#include "web_driver.h"

#include "core/process_tree.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QTcpServer>
#include <QThread>

namespace {

// A port no one listens on now. chromedriver takes it a moment later; should another program
// take it first, chromedriver exits and the start fails with its message.
int freeLocalPort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        throw WebDriverError{"no free localhost port: " + probe.errorString()};
    // Listening on port 0 lets the system pick the port; the probe closes when it leaves scope, so
    // the port is free again for chromedriver.
    return probe.serverPort();
}

QJsonObject sessionRequest(const QString& profile, int width, int height) {
    // No first-run pages, no update checks, no sync, no QUIC: the browser talks to no one.
    const QJsonArray arguments{"--headless",
                               "--no-sandbox",
                               "--disable-gpu",
                               "--disable-quic",
                               "--no-first-run",
                               "--disable-background-networking",
                               "--disable-component-update",
                               "--disable-sync",
                               "--disable-dev-shm-usage",
                               "--hide-scrollbars",
                               "--user-data-dir=" + profile,
                               QString("--window-size=%1,%2").arg(width).arg(height)};
    // The options sit under alwaysMatch, so chromedriver must meet them for the session it
    // creates.
    const QJsonObject chromeOptions{{"binary", "/usr/bin/chromium"}, {"args", arguments}};
    return QJsonObject{
        {"capabilities",
         QJsonObject{{"alwaysMatch", QJsonObject{{"browserName", "chrome"},
                                                 {"goog:chromeOptions", chromeOptions}}}}}};
}

} // namespace

WebDriver::WebDriver(int width, int height) {
    if (!profile.isValid())
        throw WebDriverError{"cannot make a temporary browser profile"};
    network.setProxy(QNetworkProxy::NoProxy);
    // chromedriver and the browser it starts form a process group, ended as a whole at the end.
    tav::match::adoptOrphanedDescendants();
    tav::match::startInOwnProcessGroup(driver);
    driver.setProcessChannelMode(QProcess::MergedChannels);
    const int port = freeLocalPort();
    base = QString("http://127.0.0.1:%1").arg(port);
    driver.start("chromedriver", {QString("--port=%1").arg(port)});
    // A constructor that throws never runs the destructor, so any throw from here on, including
    // one from call, first stops chromedriver and then rethrows.
    try {
        if (!driver.waitForStarted())
            throw WebDriverError{"cannot start chromedriver (Debian package chromium-driver): " +
                                 driver.errorString()};
        bool ready = false;
        // Up to 200 polls with 50 ms sleeps, about ten seconds plus request time; checking the
        // process first reports an early exit with its merged output instead of waiting out the
        // loop.
        for (int attempt = 0; attempt < 200 && !ready; ++attempt) {
            if (driver.state() != QProcess::Running)
                throw WebDriverError{"chromedriver ended: " +
                                     QString::fromLocal8Bit(driver.readAll())};
            try {
                // A refused connection throws and is swallowed; a reply without ready set to true
                // also keeps the loop polling.
                ready = call("GET", "/status")["ready"].toBool();
            } catch (const WebDriverError&) {
                // Not listening yet.
            }
            if (!ready)
                QThread::msleep(50);
        }
        if (!ready)
            throw WebDriverError{"chromedriver never became ready"};
        const QJsonValue created =
            call("POST", "/session", sessionRequest(profile.path(), width, height));
        session = created["sessionId"].toString();
        // An empty id means the reply had no usable sessionId.
        if (session.isEmpty())
            throw WebDriverError{"chromedriver gave no session"};
    } catch (...) {
        shutDown();
        throw;
    }
}

WebDriver::~WebDriver() {
    shutDown();
}

void WebDriver::shutDown() {
    // The session is empty when the constructor failed before creating one; clearing it keeps a
    // repeated call from sending DELETE again.
    if (!session.isEmpty()) {
        try {
            call("DELETE", "/session/" + session);
        } catch (const WebDriverError&) {
            // The browser is ended with the group below in any case.
        }
        session.clear();
    }
    if (driver.state() == QProcess::NotRunning)
        return;
    // The id is read before terminating, because once the process has ended processId gives 0.
    const qint64 group = driver.processId();
    driver.terminate();
    // Up to 5 s for a clean exit after terminate, then kill and wait without limit.
    if (!driver.waitForFinished(5000)) {
        driver.kill();
        driver.waitForFinished(-1);
    }
    tav::match::endProcessTree(group);
}

QJsonValue WebDriver::call(const QByteArray& method, const QString& path, const QJsonValue& body) {
    QNetworkRequest request(QUrl(base + path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    // A hung browser must fail the run, not stall it.
    request.setTransferTimeout(120000);
    // Only POST carries a body, and a body that isn't an object is sent as {}, as click does.
    const QByteArray payload =
        method == "POST" ? QJsonDocument(body.isObject() ? body.toObject() : QJsonObject())
                               .toJson(QJsonDocument::Compact)
                         : QByteArray();
    QNetworkReply* reply = network.sendCustomRequest(request, method, payload);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Blocks until the reply finishes; other queued events can run inside this nested loop
    // meanwhile.
    loop.exec();
    const QByteArray answer = reply->readAll();
    const QNetworkReply::NetworkError error = reply->error();
    const QString errorText = reply->errorString();
    reply->deleteLater();
    const QJsonValue value = QJsonDocument::fromJson(answer).object()["value"];
    // The WebDriver error object is checked before the network error, since an error reply can
    // carry both and the object names the failure; only the first line of its message is kept.
    if (value.isObject() && value.toObject().contains("error"))
        throw WebDriverError{QString("%1 %2: %3: %4")
                                 .arg(QString(method), path, value["error"].toString(),
                                      value["message"].toString().section('\n', 0, 0))};
    if (error != QNetworkReply::NoError)
        throw WebDriverError{QString("%1 %2: %3").arg(QString(method), path, errorText)};
    return value;
}

void WebDriver::open(const QUrl& url) {
    call("POST", QString("/session/%1/url").arg(session), QJsonObject{{"url", url.toString()}});
}

QJsonValue WebDriver::execute(const QString& script, const QJsonArray& arguments) {
    return call("POST", QString("/session/%1/execute/sync").arg(session),
                QJsonObject{{"script", script}, {"args", arguments}});
}

QJsonValue WebDriver::find(const QString& selector) {
    return call("POST", QString("/session/%1/element").arg(session),
                QJsonObject{{"using", "css selector"}, {"value", selector}});
}

void WebDriver::click(const QString& selector) {
    // The element reference is an object with one key, so its first value is the element id.
    const QString element = find(selector).toObject().begin().value().toString();
    call("POST", QString("/session/%1/element/%2/click").arg(session, element), QJsonObject());
}

void WebDriver::pressKey(const QString& key) {
    // A keyDown followed by a keyUp of the same key, in one key input source, makes a full press.
    const QJsonArray keys{QJsonObject{{"type", "keyDown"}, {"value", key}},
                          QJsonObject{{"type", "keyUp"}, {"value", key}}};
    call("POST", QString("/session/%1/actions").arg(session),
         QJsonObject{{"actions", QJsonArray{QJsonObject{
                                     {"type", "key"}, {"id", "keyboard"}, {"actions", keys}}}}});
}

QByteArray WebDriver::screenshotPng() {
    // The screenshot comes back as a base64 string, decoded here to PNG bytes.
    return QByteArray::fromBase64(
        call("GET", QString("/session/%1/screenshot").arg(session)).toString().toLatin1());
}
