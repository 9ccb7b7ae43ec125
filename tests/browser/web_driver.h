#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonValue>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

// A headless Chromium driven through chromedriver's WebDriver protocol (JSON over HTTP on a
// localhost port), for the results page's test and bench. Failures are thrown as
// WebDriverError with what the driver answered.
struct WebDriverError {
    QString message;
};

class WebDriver {
public:
    // Starts chromedriver on a free localhost port and a browser session with a new, empty
    // profile and no network traffic of its own. `width` x `height` is the window size.
    WebDriver(int width, int height);
    // Closes the session and ends chromedriver with everything it started.
    ~WebDriver();

    void open(const QUrl& url);
    // Runs `script` as a function body in the page; its return value comes back as JSON. A
    // promise is waited for.
    QJsonValue execute(const QString& script, const QJsonArray& arguments = {});
    // The WebDriver reference of the first element matching a CSS selector; throws if none.
    QJsonValue find(const QString& selector);
    void click(const QString& selector);
    // Presses and releases one key in the page, as a person would: "\uE014" is the right arrow.
    void pressKey(const QString& key);
    QByteArray screenshotPng();

private:
    void shutDown();
    QJsonValue call(const QByteArray& method, const QString& path, const QJsonValue& body = {});

    QTemporaryDir profile;
    QProcess driver;
    QNetworkAccessManager network;
    QString base;
    QString session;
};

namespace WebDriverKey {
inline const QString ArrowLeft = QStringLiteral("\uE012");
inline const QString ArrowRight = QStringLiteral("\uE014");
inline const QString End = QStringLiteral("\uE010");
} // namespace WebDriverKey
