#include "SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

namespace {
// What a later desktop start sends.
constexpr char kRaise[] = "raise\n";
// Long enough for a busy machine, short enough not to hang a start.
constexpr int kWaitMs = 2000;

SingleInstance*& currentInstance()
{
    static SingleInstance* instance = nullptr;
    return instance;
}
} // namespace

SingleInstance::SingleInstance(const QString& folder, QObject* parent)
    : QObject(parent)
    , m_folder(QFileInfo(folder).canonicalFilePath().isEmpty() ? QDir::cleanPath(folder)
                                                               : QFileInfo(folder).canonicalFilePath())
{
}

SingleInstance::~SingleInstance()
{
    if (currentInstance() == this)
        currentInstance() = nullptr;
}

QString SingleInstance::socketName(const QString& folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    const QByteArray key = QFile::encodeName(canonical.isEmpty() ? QDir::cleanPath(folder) : canonical);
    const QString hash
        = QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(24));
    // A socket path is short (108 bytes): the folder is known by its hash.
    QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (base.isEmpty() || !base.startsWith(QLatin1Char('/')) || !QFileInfo(base).isDir())
        base = QDir::tempPath();
    return base + QStringLiteral("/quillon-") + QString::number(::getuid()) + QLatin1Char('-') + hash;
}

bool SingleInstance::reachRunning(bool askToRaise)
{
    if (holding())
        return false;
    QLocalSocket socket;
    socket.connectToServer(socketName(m_folder));
    if (!socket.waitForConnected(kWaitMs))
        return false;
    if (askToRaise) {
        socket.write(kRaise);
        socket.waitForBytesWritten(kWaitMs);
    }
    socket.disconnectFromServer();
    return true;
}

bool SingleInstance::hold()
{
    if (holding())
        return true;
    if (reachRunning(false))
        return false;
    auto* server = new QLocalServer(this);
    // Only this user may ask.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    const QString name = socketName(m_folder);
    // No one answers: a socket left by a window that ended without closing it.
    QLocalServer::removeServer(name);
    if (!server->listen(name)) {
        delete server;
        return false;
    }
    connect(server, &QLocalServer::newConnection, this, [this, server] {
        while (QLocalSocket* client = server->nextPendingConnection()) {
            // The request may come in pieces, or be there only once the caller has gone.
            const auto read = [this, client] {
                client->setProperty(
                    "request", QByteArray(client->property("request").toByteArray() + client->readAll()));
                if (client->property("request").toByteArray() == kRaise) {
                    client->setProperty("request", QByteArray());
                    if (m_raise)
                        m_raise();
                }
            };
            connect(client, &QLocalSocket::readyRead, this, read);
            connect(client, &QLocalSocket::disconnected, this, [client, read] {
                read();
                client->deleteLater();
            });
            read();
        }
    });
    m_server = server;
    return true;
}

bool SingleInstance::holding() const
{
    return m_server != nullptr && m_server->isListening();
}

SingleInstance* SingleInstance::current()
{
    return currentInstance();
}

void SingleInstance::setCurrent(SingleInstance* instance)
{
    currentInstance() = instance;
}
