#include "platform/devices/ecf/daruma32.h"
#include "platform/devices/ecf/fifamily.h"
#include "platform/os/files.h"
#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <memory>
#include <vector>

namespace ecf {

namespace {

// The Daruma dialect of the family.
struct DarumaDialect {
    static constexpr const char* prefix = "Daruma_FI_";
    // Not executed: -1; the status bytes tell why.
    static int code(const Outcome& o) { return fitext::returnCode(o, -1); }
    // A decimal text ("1,500", "1.500,000") whatever the type ("F" or "I").
    static bool quantity(const char* type, const char* text, qint64& thousandths)
    {
        const QString t = fitext::in(type);
        if (t != QLatin1String("F") && t != QLatin1String("I"))
            return false;
        return !fitext::in(text).trimmed().isEmpty() && fitext::parseScaled(text, 3, thousandths);
    }
    // "TA" to "TU" without "TI": the programmed rates in order.
    static QString reg(const QString& text)
    {
        static const QString letters = QStringLiteral("ABCDEFGHJKLMNOPQRSTU");
        const QString t = text.trimmed().toUpper();
        if (t.size() == 2 && t[0] == QLatin1Char('T')) {
            const qsizetype i = letters.indexOf(t[1]);
            if (i >= 0)
                return QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'));
            return QStringLiteral("XX");
        }
        return t;
    }
};

using Fi = FiFamily<DarumaDialect>;

Engine& engine() { return Fi::engine(); }

// The extended error of the last call ("0000": none).
QString lastError = QStringLiteral("0000");

// A call under its full name (the library's other prefixes).
template <class Op>
int runCall(const QString& fn, const QStringList& args, Op op, const QJsonObject& extra = {})
{
    Outcome o = engine().begin(fn);
    if (o.ok())
        o = op();
    const int ret = DarumaDialect::code(o);
    lastError = o.ok() ? QStringLiteral("0000") : QStringLiteral("%1").arg(int(o.refusal), 4, 10, QLatin1Char('0'));
    engine().logCall(fn, args, ret, extra);
    return ret;
}

// A read under its full name: the buffers filled by `fill`, which returns
// what the log keeps.
template <class Fill>
int readCall(const QString& fn, const QStringList& args, Fill fill)
{
    QString out;
    Outcome o = engine().begin(fn);
    if (o.ok())
        out = fill();
    const int ret = DarumaDialect::code(o);
    engine().logCall(fn, args, ret, {{QStringLiteral("out"), out}});
    return ret;
}

QString fiName(const char* role) { return QLatin1String("Daruma_FI_") + QLatin1String(role); }
QString digits(qint64 value, int width) { return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0')); }

// ------------------------------------------------------------ Daruma's own calls

int AbrePortaSerial()
{
    return runCall(fiName("AbrePortaSerial"), {}, [] { return Outcome{}; });
}
int AbreCupom(const char* port)
{
    // The library takes the port's name; the coupon has no customer here.
    return runCall(fiName("AbreCupom"), {fitext::in(port)}, [] { return engine().openCoupon({}, {}, {}); });
}
int VerificaDescricaoFormasPagamento(char* forms)
{
    return readCall(fiName("VerificaDescricaoFormasPagamento"), {}, [&] {
        QString text;
        for (const Form& f : engine().state().forms)
            text += f.name.leftJustified(16);
        fitext::fill(forms, 275, text);
        return text;
    });
}
int memorySerialData(const char* first, const char* last)
{
    return Fi::memoryToFile("LeituraMemoriaFiscalSerialData", first, last, {fitext::in(first), fitext::in(last)});
}
int memorySerialReduction(const char* first, const char* last)
{
    return Fi::memoryToFile("LeituraMemoriaFiscalSerialReducao", first, last, {fitext::in(first), fitext::in(last)});
}
int registry(const char* name, const char* value)
{
    return runCall(QLatin1String("Daruma_Registry_") + QLatin1String(name), {fitext::in(value)}, [] { return Outcome{}; });
}
int LeituraMFCompleta(const char* flag) { return registry("MFD_LeituraMFCompleta", flag); }
int ZAutomatica(const char* flag) { return registry("ZAutomatica", flag); }
int AplMensagem1(const char* text) { return registry("AplMensagem1", text); }
int AplMensagem2(const char* text) { return registry("AplMensagem2", text); }
int AcionarGuilhotina()
{
    return runCall(QStringLiteral("Daruma_FIMFD_AcionarGuilhotina"), {}, [] { return Outcome{}; });
}
int AbreComprovanteNaoFiscalVinculado(const char* form, const char* value, const char* coupon)
{
    return runCall(fiName("AbreComprovanteNaoFiscalVinculado"), {fitext::in(form), fitext::in(value), fitext::in(coupon)},
               [&]() -> Outcome {
                   qint64 v = 0;
                   if (!fitext::parseScaled(value, 2, v))
                       return {Refusal::BadParameter};
                   return engine().openLinkedVoucher(fitext::in(form), v, fitext::in(coupon).trimmed().toInt());
               });
}
int AbreRelatorioGerencial()
{
    return runCall(fiName("AbreRelatorioGerencial"), {}, [] { return engine().openReport(); });
}
int EnviarTextoCNF(const char* text)
{
    return runCall(fiName("EnviarTextoCNF"), {fitext::in(text)}, [&] { return engine().printLine(fitext::in(text)); });
}
int documentStatus(const char* role, const char* kind, char* answer)
{
    return readCall(fiName(role), {}, [&] {
        const QString a = engine().state().doc.kind == QLatin1String(kind) ? QStringLiteral("1") : QStringLiteral("0");
        fitext::fill(answer, 2, a);
        return a;
    });
}
int StatusComprovanteNaoFiscalVinculado(char* answer)
{
    return documentStatus("StatusComprovanteNaoFiscalVinculado", "linked", answer);
}
int StatusRelatorioGerencial(char* answer) { return documentStatus("StatusRelatorioGerencial", "report", answer); }
int RetornaErroExtendido(char* error)
{
    const QString e = lastError;
    return readCall(fiName("RetornaErroExtendido"), {}, [&] {
        fitext::fill(error, 4, e);
        return e;
    });
}
int RetornoImpressora(int& ack, int& st1, int& st2)
{
    const int ret = Fi::RetornoImpressora(ack, st1, st2);
    if (ack == 6 && (st2 & 1))
        ack = 21;  // the library's refusal
    return ret;
}

// The information items the program asks for.
QString information(int index, int size)
{
    const PrinterState& s = engine().state();
    switch (index) {
    case 1: return digits(s.gt, 18);
    case 2: return digits(s.gt + s.dayCancellations, 18);
    case 23: return digits(s.cro, 4);
    case 24: return digits(s.crz, 4);
    case 26: return digits(s.coo, 6);
    case 28: return digits(s.gnf, 6);
    case 30: return digits(s.ccf, 6);
    case 33: return digits(s.grg, 6);
    case 45: return digits(s.cdc, 4);
    case 78: return engine().serialAnswer().left(20).leftJustified(20) + s.mfAdicional.left(1);
    case 79: return s.type;
    case 80: return s.brand;
    case 81: return s.modelCode;
    case 83: return s.firmware;
    case 85: return s.firmwareDate.toString(QStringLiteral("ddMMyyyyHHmmss"));
    case 90: return s.cnpj;
    case 91: return s.ie;
    case 94: return s.userNumber.rightJustified(2, QLatin1Char('0'));
    case 107: return QStringLiteral("001");
    case 140: {
        // The day's first COO sits at 936 of the day's record.
        const int first = s.reductions.empty() ? 1 : s.reductions.back().coo + 1;
        // The movement date (ddmmyyyy) opens the record: the open day's, or
        // the last reduction's.
        const QDate day = s.dayDate.isValid()         ? s.dayDate
                          : !s.reductions.empty()     ? s.reductions.back().date
                                                      : engine().clock().date();
        return day.toString(QStringLiteral("ddMMyyyy")) + QString(927, QLatin1Char('0')) + digits(first, 6);
    }
    default: return QString(size, QLatin1Char(' '));
    }
}
int RetornaInformacao(const char* index, char* answer)
{
    return runCall(
        QStringLiteral("Daruma_FIMFD_RetornaInformacao"), {fitext::in(index)}, [&]() -> Outcome {
            bool ok = false;
            const int i = fitext::in(index).trimmed().toInt(&ok);
            if (!ok)
                return {Refusal::BadParameter};
            // The caller lends the item's size plus one.
            const int width = int(qstrlen(answer));
            fitext::fill(answer, width, information(i, width));
            return {};
        });
}
int UltimoItemVendido(char* number)
{
    return readCall(fiName("UltimoItemVendido"), {}, [&] {
        const QString n = digits(qint64(engine().state().doc.items.size()), 4);
        fitext::fill(number, 4, n);
        return n;
    });
}
int VerificaZPendente(char* answer)
{
    return readCall(fiName("VerificaZPendente"), {}, [&] {
        const QString a = engine().zPending() ? QStringLiteral("1") : QStringLiteral("0");
        fitext::fill(answer, 2, a);
        return a;
    });
}
int COO(char* first, char* last)
{
    return readCall(fiName("COO"), {}, [&] {
        const PrinterState& s = engine().state();
        const QString f = digits(s.reductions.empty() ? 1 : s.reductions.back().coo + 1, 6), l = digits(s.coo, 6);
        fitext::fill(first, 6, f);
        fitext::fill(last, 6, l);
        return f + QLatin1Char('|') + l;
    });
}
int TipoUltimoDocumento(char* kind)
{
    return readCall(fiName("TipoUltimoDocumento"), {}, [&] {
        const PrinterState& s = engine().state();
        QString k = QStringLiteral("CNF");
        if (!s.reductions.empty() && s.reductions.back().coo == s.lastDocumentCoo)
            k = QStringLiteral("LRZ");
        else if (s.lastCouponCoo == s.lastDocumentCoo)
            k = QStringLiteral("CPF");
        fitext::fill(kind, 4, k);
        return k;
    });
}
// The detail memory between two COOs into "C:\Espelho_MFD.txt" and "C:\retorno.txt".
int DownloadDaMFD(const char* first, const char* last)
{
    return runCall(QStringLiteral("Daruma_FIMFD_DownloadDaMFD"), {fitext::in(first), fitext::in(last)}, [&]() -> Outcome {
        const int c1 = fitext::in(first).trimmed().toInt(), c2 = fitext::in(last).trimmed().toInt();
        QStringList lines;
        for (const QJsonObject& doc : engine().documents()) {
            const int coo = doc[QStringLiteral("coo")].toInt();
            if ((c1 == 0 && c2 == 0) || (coo >= c1 && coo <= c2))
                lines << QString::fromUtf8(QJsonDocument(doc).toJson(QJsonDocument::Compact));
        }
        // The library leaves the mirror in its return file as well.
        return fitext::writeDriveFile(QStringLiteral("C:\\Espelho_MFD.txt"), lines) &&
                       fitext::writeDriveFile(QStringLiteral("C:\\retorno.txt"), lines)
                   ? Outcome{}
                   : Outcome{Refusal::NotAllowed};
    });
}
// The CAT 52 file of the documents between two dates (dd/mm/yyyy).
int GerarArquivo(const char* first, const char* last)
{
    return runCall(QStringLiteral("Daruma_RFD_GerarArquivo"), {fitext::in(first), fitext::in(last)}, [&]() -> Outcome {
        const PrinterState& s = engine().state();
        const QDate d1 = QDate::fromString(fitext::in(first).trimmed(), QStringLiteral("dd/MM/yyyy"));
        const QDate d2 = QDate::fromString(fitext::in(last).trimmed(), QStringLiteral("dd/MM/yyyy"));
        if (!d1.isValid() || !d2.isValid())
            return {Refusal::BadParameter};
        QStringList lines{QStringLiteral("E01") + s.serial.leftJustified(20) + s.brand.leftJustified(20) +
                          s.modelCode.leftJustified(20) + d1.toString(QStringLiteral("yyyyMMdd")) +
                          d2.toString(QStringLiteral("yyyyMMdd"))};
        for (const QJsonObject& doc : engine().documents()) {
            const QDate day = QDate::fromString(doc[QStringLiteral("date")].toString().left(10), Qt::ISODate);
            if (day < d1 || day > d2 || doc[QStringLiteral("kind")].toString() != QLatin1String("coupon"))
                continue;
            lines << QStringLiteral("E14") + s.serial.leftJustified(20) + digits(doc[QStringLiteral("coo")].toInt(), 6) +
                         digits(qRound64(doc[QStringLiteral("total")].toDouble() * 100.0), 14);
        }
        return fitext::writeDriveFile(
                   QStringLiteral("C:\\CAT52_%1_%2.txt").arg(s.serial.right(6), d1.toString(QStringLiteral("yyyyMMdd"))),
                   lines)
                   ? Outcome{}
                   : Outcome{Refusal::NotAllowed};
    });
}

// ------------------------------------------------------------ the signature

struct KeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
std::unique_ptr<EVP_PKEY, KeyFree> loadedKey;

QString hex(const unsigned char* data, size_t size)
{
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)).toHex().toUpper());
}

int CarregaChavePrivada_Arquivo(const char* path)
{
    const QString p = fitext::in(path);
    return runCall(QStringLiteral("Daruma_RSA_CarregaChavePrivada_Arquivo"), {p}, [&]() -> Outcome {
        QFile f(p);
        if (!f.open(QIODevice::ReadOnly))
            return {Refusal::BadParameter};
        const QByteArray pem = f.readAll();
        BIO* bio = BIO_new_mem_buf(pem.constData(), int(pem.size()));
        EVP_PKEY* key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
        BIO_free(bio);
        if (!key || EVP_PKEY_get_base_id(key) != EVP_PKEY_RSA) {
            EVP_PKEY_free(key);
            return {Refusal::BadParameter};
        }
        loadedKey.reset(key);
        return {};
    });
}

int RetornaChavePublica(char* key, char* exponent)
{
    return readCall(QStringLiteral("Daruma_RSA_RetornaChavePublica"), {}, [&] {
        QString modulus, e;
        BIGNUM* n = nullptr;
        BIGNUM* pe = nullptr;
        if (loadedKey && EVP_PKEY_get_bn_param(loadedKey.get(), OSSL_PKEY_PARAM_RSA_N, &n) &&
            EVP_PKEY_get_bn_param(loadedKey.get(), OSSL_PKEY_PARAM_RSA_E, &pe)) {
            char* text = BN_bn2hex(n);
            modulus = QString::fromLatin1(text).toUpper();
            OPENSSL_free(text);
            text = BN_bn2hex(pe);
            e = QString::fromLatin1(text).toUpper();
            OPENSSL_free(text);
        }
        BN_free(n);
        BN_free(pe);
        fitext::fill(key, 257, modulus);
        fitext::fill(exponent, 257, e);
        return modulus;
    });
}

// SHA-256 with RSA (PKCS #1 v1.5) over the file's bytes.
int CriarAssinatura(const char* path, char* digest, char* signature)
{
    const QString p = fitext::in(path);
    fitext::fill(digest, 260, {});
    fitext::fill(signature, 260, {});
    return runCall(QStringLiteral("Daruma_RSA_CriarAssinatura"), {p}, [&]() -> Outcome {
        QFile f(p);
        if (!loadedKey || !f.open(QIODevice::ReadOnly))
            return {Refusal::NotAllowed};
        const QByteArray bytes = f.readAll();
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        size_t size = 0;
        std::vector<unsigned char> sig;
        bool ok = EVP_DigestSignInit(ctx, nullptr, EVP_sha256(), nullptr, loadedKey.get()) == 1 &&
                  EVP_DigestSignUpdate(ctx, bytes.constData(), size_t(bytes.size())) == 1 &&
                  EVP_DigestSignFinal(ctx, nullptr, &size) == 1;
        if (ok) {
            sig.resize(size);
            ok = EVP_DigestSignFinal(ctx, sig.data(), &size) == 1;
        }
        EVP_MD_CTX_free(ctx);
        if (!ok)
            return {Refusal::NotAllowed};
        fitext::fill(digest, 260,
                     QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toUpper()));
        fitext::fill(signature, 260, hex(sig.data(), size));
        return {};
    });
}

} // namespace

bool writeSigningKey(const QString& path)
{
    EVP_PKEY* key = EVP_RSA_gen(1024);
    if (!key)
        return false;
    BIO* bio = BIO_new(BIO_s_mem());
    const bool written = PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    const QByteArray pem(data, int(size));
    BIO_free(bio);
    EVP_PKEY_free(key);
    if (!written)
        return false;
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(pem) == pem.size();
}

const Daruma32& daruma32()
{
    static const Daruma32 table{
        &AbrePortaSerial,
        &Fi::FechaPortaSerial,
        &Fi::DataHoraImpressora,
        &Fi::NumeroSerie,
        &Fi::NumeroCupom,
        &AbreCupom,
        &Fi::VendeItem,
        &Fi::CancelaItemGenerico,
        &Fi::CancelaCupom,
        &Fi::VerificaImpressoraLigada,
        &VerificaDescricaoFormasPagamento,
        &Fi::IniciaFechamentoCupom,
        &Fi::EfetuaFormaPagamento,
        &Fi::AcionaGaveta,
        &Fi::TerminaFechamentoCupom,
        &Fi::LeituraX,
        &Fi::ReducaoZ,
        &Fi::LeituraMemoriaFiscalData,
        &Fi::LeituraMemoriaFiscalReducao,
        &memorySerialData,
        &memorySerialReduction,
        &LeituraMFCompleta,
        &AcionarGuilhotina,
        &Fi::Sangria,
        &Fi::Suprimento,
        &AbreComprovanteNaoFiscalVinculado,
        &Fi::UsaComprovanteNaoFiscalVinculado,
        &Fi::FechaComprovanteNaoFiscalVinculado,
        &AbreRelatorioGerencial,
        &EnviarTextoCNF,
        &Fi::RelatorioGerencial,
        &Fi::FechaRelatorioGerencial,
        &StatusComprovanteNaoFiscalVinculado,
        &StatusRelatorioGerencial,
        &RetornoImpressora,
        &Fi::VerificaEstadoImpressora,
        &RetornaErroExtendido,
        &Fi::RetornoAliquotas,
        &RetornaInformacao,
        &UltimoItemVendido,
        &VerificaZPendente,
        &ZAutomatica,
        &COO,
        &DownloadDaMFD,
        &TipoUltimoDocumento,
        &GerarArquivo,
        &AplMensagem1,
        &AplMensagem2,
        &CarregaChavePrivada_Arquivo,
        &RetornaChavePublica,
        &CriarAssinatura,
        &Fi::SubTotal,
    };
    return table;
}

} // namespace ecf
