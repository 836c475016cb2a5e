#include "shell/routines/secrets.h"
#include <QByteArray>
#include <QHash>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace shell {

namespace {

constexpr auto kPrefix = "ZS1:";
constexpr int kNonceBytes = 12;
constexpr int kTagBytes = 16;

// The key of a database password, made once a run.
QByteArray keyOf(const QString& databasePassword)
{
    static QHash<QString, QByteArray> made;
    if (const auto known = made.constFind(databasePassword); known != made.cend())
        return *known;
    static const QByteArray salt = "Zivara: segredos da loja";
    const QByteArray text = databasePassword.toUtf8();
    QByteArray key(32, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(text.constData(), int(text.size()), reinterpret_cast<const unsigned char*>(salt.constData()),
                          int(salt.size()), 20000, EVP_sha256(), int(key.size()), reinterpret_cast<unsigned char*>(key.data()))
        != 1)
        return {};
    made.insert(databasePassword, key);
    return key;
}

auto bytes(QByteArray& b) { return reinterpret_cast<unsigned char*>(b.data()); }
auto bytes(const QByteArray& b) { return reinterpret_cast<const unsigned char*>(b.constData()); }

} // namespace

bool IsSealedSecret(const QString& stored) { return stored.startsWith(QLatin1String(kPrefix)); }

QString SealSecret(const QString& plain, const QString& databasePassword)
{
    if (plain.isEmpty())
        return {};
    const QByteArray key = keyOf(databasePassword);
    const QByteArray text = plain.toUtf8();
    QByteArray nonce(kNonceBytes, Qt::Uninitialized);
    QByteArray out(text.size() + 16, Qt::Uninitialized);
    QByteArray tag(kTagBytes, Qt::Uninitialized);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int n = 0, last = 0;
    const bool ok = !key.isEmpty() && ctx && RAND_bytes(bytes(nonce), kNonceBytes) == 1
                    && EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, bytes(key), bytes(nonce)) == 1
                    && EVP_EncryptUpdate(ctx, bytes(out), &n, bytes(text), int(text.size())) == 1
                    && EVP_EncryptFinal_ex(ctx, bytes(out) + n, &last) == 1
                    && EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, kTagBytes, tag.data()) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok)
        return {};
    out.truncate(n + last);
    return QLatin1String(kPrefix) + QString::fromLatin1((nonce + out + tag).toBase64());
}

QString OpenSecret(const QString& stored, const QString& databasePassword, bool* ok)
{
    if (ok)
        *ok = true;
    if (!IsSealedSecret(stored))
        return stored;
    const QByteArray all = QByteArray::fromBase64(stored.mid(int(qstrlen(kPrefix))).toLatin1());
    const QByteArray key = keyOf(databasePassword);
    bool opened = false;
    QByteArray out;
    if (all.size() >= kNonceBytes + kTagBytes && !key.isEmpty()) {
        const QByteArray nonce = all.left(kNonceBytes);
        const QByteArray text = all.mid(kNonceBytes, all.size() - kNonceBytes - kTagBytes);
        QByteArray tag = all.right(kTagBytes);
        out.resize(text.size() + 16);
        EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
        int n = 0, last = 0;
        opened = ctx && EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, bytes(key), bytes(nonce)) == 1
                 && EVP_DecryptUpdate(ctx, bytes(out), &n, bytes(text), int(text.size())) == 1
                 && EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, kTagBytes, tag.data()) == 1
                 && EVP_DecryptFinal_ex(ctx, bytes(out) + n, &last) == 1;
        EVP_CIPHER_CTX_free(ctx);
        out.truncate(opened ? n + last : 0);
    }
    if (ok)
        *ok = opened;
    return opened ? QString::fromUtf8(out) : QString();
}

} // namespace shell
