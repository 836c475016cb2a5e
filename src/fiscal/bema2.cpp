#include "fiscal/bema2.h"
#include "platform/os/files.h"
#include "shell/routines/text.h"

namespace fiscal::internal {

using namespace Qt::StringLiterals;

DriverCapabilities TBema2Imp::capabilities() const
{
    DriverCapabilities c = TYancoImp::capabilities();
    c.reportFromLines = false;
    c.registerEFile = false;
    return c;
}

bool TBema2Imp::GravaNumeroSerie()
{
    QString serial;
    PegaNumeroSerie(serial);
    if (serial.isEmpty())
        return false;
    state_.SerieFiscal = serial.left(30).trimmed();
    storeInConfiguration({{u"IdentificacaoFiscal"_s, state_.SerieFiscal}});
    return true;
}

void TBema2Imp::BematechRetornaInformacao(const QString& name, QString& value)
{
    value.clear();
    const QString n = name.toLower();
    // The data this printer's driver never reads come back as blanks of
    // their widths; the other names as an empty text.
    static const QHash<QString, int> blanks{{u"mfadicional"_s, 1}, {u"ieusuario"_s, 20}, {u"versaosb"_s, 4},
                                            {u"datasb"_s, 8},      {u"horasb"_s, 6}};
    if (blanks.contains(n)) {
        value = QString(blanks.value(n), QLatin1Char(' '));
        return;
    }
    if (n != u"numeroserie"_s && n != u"marcaecf"_s && n != u"modeloecf"_s && n != u"tipoecf"_s &&
        n != u"cnpjusuario"_s)
        return;
    state_.RetornoFiscal = lib_.Bematech_FI_HabilitaDesabilitaRetornoEstendidoMFD("1");
    if (n == u"numeroserie"_s) {
        value = readText(20, lib_.Bematech_FI_NumeroSerieMFD);
    } else if (n == u"cnpjusuario"_s) {
        value = readText(20, lib_.Bematech_FI_CNPJMFD);
    } else {
        QByteArray brand(15, ' '), modelName(20, ' '), type(7, ' ');
        state_.RetornoFiscal = lib_.Bematech_FI_MarcaModeloTipoImpressoraMFD(brand.data(), modelName.data(), type.data());
        value = os::fromCp1252(n == u"marcaecf"_s ? brand : n == u"modeloecf"_s ? modelName : type);
    }
    if (state_.RetornoFiscal == 1) {
        int ack = 0, st1 = 0, st2 = 0, st3 = 0;
        state_.RetornoFiscal = lib_.Bematech_FI_RetornoImpressoraMFD(ack, st1, st2, st3);
    }
}

} // namespace fiscal::internal
