#pragma once
// A tiny HTTP server on 127.0.0.1 for the update check: it answers every
// request with one scripted reply, stays silent, or floods the client with a
// body of many megabytes, and counts what happened. Runs on the event loop
// of the test's thread.
#include <QByteArray>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QString>
#include <QTcpServer>
#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <functional>

class VersionServer {
public:
    enum class Mode { Reply, Silent, Flood };

    Mode mode = Mode::Reply;
    QByteArray status = "200 OK";
    QByteArray body;
    // The flood's announced and intended size.
    qint64 floodSize = 64 << 20;

    int connections = 0;
    int disconnects = 0;
    qint64 floodSent = 0;
    QByteArray lastRequestLine;

    VersionServer()
    {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) Serve(socket);
        });
    }

    QString Address() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }
    // An address where nothing listens any more.
    static QString RefusingAddress()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        const quint16 port = probe.serverPort();
        probe.close();
        return QStringLiteral("http://127.0.0.1:%1").arg(port);
    }

private:
    void Serve(QTcpSocket* socket)
    {
        ++connections;
        auto* request = new QByteArray;
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket, request] {
            ++disconnects;
            delete request;
            socket->deleteLater();
        });
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
            const bool complete = request->contains("\r\n\r\n");
            *request += socket->readAll();
            if (complete || !request->contains("\r\n\r\n")) return;
            lastRequestLine = request->left(request->indexOf("\r\n"));
            Answer(socket);
        });
    }

    void Answer(QTcpSocket* socket)
    {
        if (mode == Mode::Silent) return;
        const qint64 size = mode == Mode::Flood ? floodSize : body.size();
        socket->write("HTTP/1.1 " + status + "\r\nContent-Type: text/plain\r\nContent-Length: " +
                      QByteArray::number(size) + "\r\nConnection: close\r\n\r\n");
        socket->write(body);
        if (mode == Mode::Reply) {
            socket->disconnectFromHost();
            return;
        }
        floodSent = body.size();
        // More only as the last piece has left, so the flood never piles up here.
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket] {
            if (socket->state() != QAbstractSocket::ConnectedState || socket->bytesToWrite() > 0) return;
            if (floodSent >= floodSize) return;
            const qint64 piece = std::min<qint64>(64 << 10, floodSize - floodSent);
            socket->write(QByteArray(piece, 'x'));
            floodSent += piece;
        });
    }

    QTcpServer server_;
};

// The event loop for a while.
inline void RunFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until the condition holds or a bound passed that only
// a hang reaches.
inline bool RunUntil(const std::function<bool()>& done, int boundMs = 120000)
{
    const QDeadlineTimer deadline(boundMs);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        RunFor(10);
    }
    return true;
}
