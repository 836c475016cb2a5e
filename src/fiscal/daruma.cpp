#include "fiscal/daruma.h"
#include "fiscal/basicdriver.h"
#include <algorithm>
#include "fiscal/drivertext.h"
#include "fiscal/identity.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/os/drive.h"
#include "platform/os/files.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/pacing.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/textfiles.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QWidget>
#include "shell/cfg.h"

namespace fiscal::internal {

using namespace Qt::StringLiterals;

namespace {

const QString kManagementPromo = (u"Gestao Empresarial ==> "_s + kWebAddress).leftJustified(48);
const QString kVersion = u"Zivara Fiscal - Versao 4.50"_s.leftJustified(48);

QString cut48(const QString& text) { return text.left(48); }

void show(const QString& text, const QString& caption, ui::TColor colour)
{
    ui::ShowMessageBox(text, caption, u"OK"_s, 0, colour);
}

// The highest set bit of a status byte, in words.
QString statusText(int byte, const char* const texts[8])
{
    for (int bit = 7; bit >= 0; --bit)
        if (byte & (1 << bit))
            return QString::fromUtf8(texts[bit]);
    return {};
}

} // namespace

TDarumaImp::TDarumaImp(shell::HubContext& hub, FiscalState& state, FiscalFront& front, const ecf::Daruma32& library)
    : hub_(hub), state_(state), front_(front), lib_(library)
{
    FormCreate();
}

DriverCapabilities TDarumaImp::capabilities() const
{
    DriverCapabilities c;
    c.linkedVoucher = c.managementReport = c.reportFromLines = c.fiscalDay = true;
    c.memoryReadingToFile = c.detailMemoryDownload = c.cat52 = true;
    c.taxRateTable = c.informationByName = true;
    return c;
}

QString TDarumaImp::nickname(const QString& text) const { return shell::cfg::text(hub_.settings, shell::cfg::ApelidoUsuario) + text; }

bool TDarumaImp::option(shell::cfg::TrueFalseSetting setting) const { return shell::cfg::get(hub_.settings, setting); }

QString TDarumaImp::keyPath() const { return hub_.inProgramFolder(u"daruma.key"_s); }

// ==================================================================== returns and status

bool TDarumaImp::RetornoDaruma(int code)
{
    const QString text = libraryReturnText(code);
    if (!text.isEmpty())
        show(nickname(text), u"Atenção"_s, ui::clRed);
    return code > 0;
}

bool TDarumaImp::Retorno_Impressora()
{
    int ack = 0, st1 = 0, st2 = 0;
    state_.RetornoFiscal = lib_.Daruma_FI_RetornoImpressora(ack, st1, st2);
    return ack == 6 && (st2 & 1) == 0;
}

int TDarumaImp::RetornaErroExtendido(QString& first, QString& second)
{
    static const char* const firstTexts[8] = {
        "Número de parâmetro(s) inválido(s)", "Cupom fiscal aberto", "Método inexistente",
        "Primeiro dado do método não foi ESC", "Impressora em erro", "Erro no relógio da impressora",
        "O papel esta acabando", "O papel acabou"};
    static const char* const secondTexts[8] = {
        "Método não executado", "CNPJ/IE do Proprietário não definidos", "Este cancelamento não é permitido",
        "Capacidade de alíquotas esgotada", "Alíquota não definida", "Erro na memória RAM", "Memória fiscal cheia",
        "Tipo de parâmetro do método inválido"};
    extended_ = {};
    extended_.state = lib_.Daruma_FI_VerificaEstadoImpressora(extended_.ack, extended_.st1, extended_.st2);
    QByteArray error(4, ' ');
    lib_.Daruma_FI_RetornaErroExtendido(error.data());
    extended_.error = fromBuffer(error);
    first = statusText(extended_.st1, firstTexts);
    second = statusText(extended_.st2, secondTexts);
    if (first.trimmed() == u"O papel acabou"_s)
        return -128;
    return extended_.state;
}

bool TDarumaImp::extendedStatusOk()
{
    return RetornaErroExtendido(state_.StatusImpressora1, state_.StatusImpressora2) == 1;
}

void TDarumaImp::VerificarinterrupcaoImpressao()
{
    for (;;) {
        if (RetornaErroExtendido(state_.StatusImpressora1, state_.StatusImpressora2) == 1)
            return;
        if (ui::ShowMessageBox(u"Impressora não responde tentar novamente ? SIM ou NÃO"_s, u"Alerta"_s, u"?"_s, 0,
                               ui::clRed) == u"SIM"_s)
            continue;
        const QString network = state_.EdNomeRede.trimmed();
        if (network != u"HIPERCARD"_s && network != u"TECBAN"_s)
            continue;
        cancelTefTransaction();
        return;
    }
}

void TDarumaImp::cancelTefTransaction()
{
    // The request is made in the program folder, never in whatever folder
    // is current, and carries the amount's digits only.
    const QString local = hub_.inProgramFolder(u"intpos.001"_s);
    os::writeLines(local, {u"000-000 = NCN"_s, u"001-000 = "_s + state_.TefIdentificacao,
                           u"003-000 = "_s + shell::KeepDigits(state_.ValorVenda), u"002-000 = "_s + state_.NCupom,
                           u"010-000 = "_s + state_.TefRede, u"012-000 = "_s + state_.TefNsu,
                           u"022-000 = "_s + state_.TefData, u"027-000 = "_s + state_.TefControle, u"999-999 = 0"_s});
    const QString request =
        os::mapWindowsPath(shell::cfg::text(hub_.settings, shell::cfg::DriveLocal) + u"\\HiperTef\\req\\intpos.001"_s);
    QDir().mkpath(QFileInfo(request).absolutePath());
    QFile::remove(request);
    QFile::copy(local, request);
    QFile::remove(local);
    show(u"A OPERAÇÃO TEF FOI CANCELADA"_s + u"\r"_s + u"REDE:"_s + state_.TefRede + u"\r"_s + u"NSU:"_s +
             state_.TefNsu + u"\r"_s + u"VALOR:"_s + state_.ValorVenda,
         u"CANCELAMENTO DE TRANSAÇÃO"_s, ui::clRed);
}

bool TDarumaImp::VerificaImpressoraLigada()
{
    state_.RetornoFiscal = lib_.Daruma_FI_VerificaImpressoraLigada();
    return state_.RetornoFiscal >= 0;
}

// ==================================================================== port, identity, clock

void TDarumaImp::FormCreate() { RegistrarReducaoZ_Automatica(u"0"_s); }

bool TDarumaImp::AbrePorta() { return RetornoDaruma(lib_.Daruma_FI_AbrePortaSerial()); }

void TDarumaImp::FechaPorta()
{
    try {
        lib_.Daruma_FI_FechaPortaSerial();
    } catch (...) {
    }
}

int TDarumaImp::DataHora()
{
    // The texts are lent as they stand (the front fills them with blanks).
    QByteArray date = cp(state_.DataImpressora), time = cp(state_.HoraImpressora);
    if (date.size() < 6)
        date = date.leftJustified(6, ' ');
    if (time.size() < 6)
        time = time.leftJustified(6, ' ');
    const int code = lib_.Daruma_FI_DataHoraImpressora(date.data(), time.data());
    state_.DataImpressora = fromBuffer(date).trimmed();
    state_.HoraImpressora = fromBuffer(time).trimmed();
    return code;
}

QString TDarumaImp::PegaNumeroSerie()
{
    QByteArray serial(15, ' ');
    state_.RetornoFiscal = lib_.Daruma_FI_NumeroSerie(serial.data());
    return RetornoDaruma(state_.RetornoFiscal) ? fromBuffer(serial).trimmed() : QString();
}

bool TDarumaImp::GravaNumeroSerie()
{
    const QString serial = PegaNumeroSerie();
    if (serial.isEmpty())
        return false;
    state_.SerieFiscal = serial.left(20).trimmed();
    storePrinterIdentity(hub_, state_, front_, serial);
    return true;
}

bool TDarumaImp::ProgramaMensagem1()
{
    RetornoDaruma(lib_.Daruma_Registry_AplMensagem1(cp(u"Gestao Empresarial ==> "_s + kWebAddress).constData()));
    return RetornoDaruma(lib_.Daruma_Registry_AplMensagem2(cp(u"Zivara Fiscal - Versao 4.50"_s).constData()));
}

QString TDarumaImp::DarumaRetornaInformacao(const QString& index, const QString& width)
{
    QByteArray answer(int(shell::ParseIntegerText(width)) + 1, ' ');
    state_.RetornoFiscal = lib_.Daruma_FIMFD_RetornaInformacao(cp(index).constData(), answer.data());
    return fromBuffer(answer);
}

QString TDarumaImp::information(const QString& name)
{
    QString value;
    front_.LeInformacaoFiscal(name, value);
    return value;
}

QString TDarumaImp::RetornaAliquotaImpressora()
{
    QByteArray rates(79, ' ');
    state_.RetornoFiscal = lib_.Daruma_FI_RetornoAliquotas(rates.data());
    return fromBuffer(rates);
}

QString TDarumaImp::RetornaNumeroItemVenda()
{
    QByteArray number(4, ' ');
    state_.RetornoFiscal = lib_.Daruma_FI_UltimoItemVendido(number.data());
    return fromBuffer(number);
}

bool TDarumaImp::VerificaReducaoZ_Pendente()
{
    QByteArray answer(2, ' ');
    state_.RetornoFiscal = lib_.Daruma_FI_VerificaZPendente(answer.data());
    return fromBuffer(answer).trimmed() == u"1"_s;
}

int TDarumaImp::RegistrarReducaoZ_Automatica(const QString& flag)
{
    state_.RetornoFiscal = lib_.Daruma_Registry_ZAutomatica(cp(flag).constData());
    return state_.RetornoFiscal;
}

void TDarumaImp::DarumaCOO(QString& first, QString& last)
{
    QByteArray a(6, ' '), b(6, ' ');
    state_.RetornoFiscal = lib_.Daruma_FI_COO(a.data(), b.data());
    first = fromBuffer(a);
    last = fromBuffer(b);
}

void TDarumaImp::DownloadEspelhoMFD(const QString& first, const QString& last)
{
    state_.RetornoFiscal = lib_.Daruma_FIMFD_DownloadDaMFD(cp(first).constData(), cp(last).constData());
}

QString TDarumaImp::downloadDetailMemory(const QString& first, const QString& last)
{
    DownloadEspelhoMFD(first, last);
    return os::mapWindowsPath(u"C:\\Espelho_MFD.txt"_s);
}

QString TDarumaImp::RetornaTipoDocumentoImpresso()
{
    QByteArray kind(4, ' ');
    state_.RetornoFiscal = lib_.Daruma_FI_TipoUltimoDocumento(kind.data());
    static const QHash<QString, QString> map{{u"CPF"_s, u"CF"_s}, {u"CNF"_s, u"CN"_s}, {u"LXG"_s, u"XG"_s},
                                             {u"LRG"_s, u"RG"_s}, {u"CNV"_s, u"CV"_s}, {u"LMF"_s, u"MF"_s},
                                             {u"LXX"_s, u"LX"_s}, {u"LRZ"_s, u"LZ"_s}};
    return map.value(fromBuffer(kind).trimmed());
}

void TDarumaImp::RelatorioCAT52(const QString& first, const QString& last)
{
    if (ui::ShowMessageBox(u"Este Procedimento levará varios minutos, deseja continuar?"_s, u"Zivara"_s, u"?"_s) !=
            u"SIM"_s ||
        ui::ShowMessageBox(u"Atenção! Não desligue, nem tire de linha a impressora enquanto estiver apitando, deseja "
                           u"continuar?"_s,
                           u"Zivara"_s, u"ERRO1"_s) != u"SIM"_s)
        return;
    if (lib_.Daruma_RFD_GerarArquivo(cp(first.trimmed()).constData(), cp(last.trimmed()).constData()) == 1)
        ui::ShowMessageBox(u"Sucesso ao Gerar o Arquivo"_s, u"Zivara"_s);
    else
        ui::ShowMessageBox(u"Erro ao Gerar o Arquivo"_s, u"Zivara"_s, u"ERRO"_s);
}

// ==================================================================== readings, day, drawer

int TDarumaImp::LeituraX() { return lib_.Daruma_FI_LeituraX(); }

int TDarumaImp::ReducaoZ(const QString& date, const QString& time)
{
    return lib_.Daruma_FI_ReducaoZ(cp(date).constData(), cp(time).constData());
}

int TDarumaImp::MemoriaFiscalData(const QString& first, const QString& last)
{
    return lib_.Daruma_FI_LeituraMemoriaFiscalData(cp(first).constData(), cp(last).constData());
}

int TDarumaImp::MemoriaFiscalReducao(const QString& first, const QString& last)
{
    return lib_.Daruma_FI_LeituraMemoriaFiscalReducao(cp(first).constData(), cp(last).constData());
}

int TDarumaImp::MemoriaFiscalArquivoData(const QString& first, const QString& last)
{
    return lib_.Daruma_FI_LeituraMemoriaFiscalSerialData(cp(first).constData(), cp(last).constData());
}

int TDarumaImp::MemoriaFiscalArquivoReducao(const QString& first, const QString& last)
{
    return lib_.Daruma_FI_LeituraMemoriaFiscalSerialReducao(cp(first).constData(), cp(last).constData());
}

void TDarumaImp::RegistryMFDLeituraMFCompleta(const QString& flag)
{
    if (flag == u"0"_s || flag == u"1"_s)
        lib_.Daruma_Registry_MFD_LeituraMFCompleta(cp(flag).constData());
}

bool TDarumaImp::fiscalMemoryByReductionToFile(const QString& f, const QString& l, const QString& flag)
{
    RegistryMFDLeituraMFCompleta(flag);
    return MemoriaFiscalArquivoReducao(f, l) > 0;
}

bool TDarumaImp::fiscalMemoryByDateToFile(const QString& f, const QString& l, const QString& flag)
{
    RegistryMFDLeituraMFCompleta(flag);
    return MemoriaFiscalArquivoData(f, l) > 0;
}

int TDarumaImp::AbrirGaveta() { return lib_.Daruma_FI_AcionaGaveta(); }

int TDarumaImp::AcionaGuilhotina() { return lib_.Daruma_FIMFD_AcionarGuilhotina(); }

int TDarumaImp::Sangria(const QString& value) { return lib_.Daruma_FI_Sangria(cp(value).constData()); }

int TDarumaImp::Suprimento(const QString& value, const QString& form)
{
    return lib_.Daruma_FI_Suprimento(cp(value).constData(), cp(form).constData());
}

// ==================================================================== vouchers and reports

int TDarumaImp::AbrirCupomVinculado(const QString& form, const QString& coupon, const QString& value)
{
    state_.RetornoFiscal = lib_.Daruma_FI_AbreComprovanteNaoFiscalVinculado(cp(form).constData(), cp(value).constData(),
                                                                            cp(coupon).constData());
    VinculadoAberto = true;
    GerencialAberto = false;
    return state_.RetornoFiscal;
}

int TDarumaImp::UsaComprovanteNaoFiscalVinculado(const QString& text)
{
    const int code = lib_.Daruma_FI_UsaComprovanteNaoFiscalVinculado(cp(text).constData());
    state_.RetornoFiscal = code;
    state_.RetornoFiscal = RetornaErroExtendido(state_.StatusImpressora1, state_.StatusImpressora2);
    return state_.RetornoFiscal == -128 ? -128 : code;
}

int TDarumaImp::FechaComprovanteNaoFiscalVinculado()
{
    state_.RetornoFiscal = lib_.Daruma_FI_FechaComprovanteNaoFiscalVinculado();
    VinculadoAberto = false;
    GerencialAberto = false;
    return state_.RetornoFiscal;
}

void TDarumaImp::AbreRelatorioGerencial()
{
    lib_.Daruma_FI_AbreRelatorioGerencial();
    VinculadoAberto = false;
    GerencialAberto = true;
}

int TDarumaImp::EnviaTexto(const QString& text)
{
    state_.RetornoFiscal = lib_.Daruma_FI_EnviarTextoCNF(cp(text).constData());
    return state_.RetornoFiscal;
}

void TDarumaImp::RelatorioGerencial(const QString& text) { lib_.Daruma_FI_RelatorioGerencial(cp(text).constData()); }

void TDarumaImp::FecharRelatorioGerencial()
{
    lib_.Daruma_FI_FechaRelatorioGerencial();
    VinculadoAberto = false;
    GerencialAberto = false;
}

bool TDarumaImp::RelatorioCompleto(const QStringList& lines)
{
    lib_.Daruma_FI_AbreRelatorioGerencial();
    for (const QString& line : lines)
        lib_.Daruma_FI_RelatorioGerencial(cp(line).constData());
    lib_.Daruma_FI_FechaRelatorioGerencial();
    return true;
}

bool TDarumaImp::VerificaStatusComprovanteNaoFiscalVinculado()
{
    QByteArray answer(2, ' ');
    lib_.Daruma_FI_StatusComprovanteNaoFiscalVinculado(answer.data());
    const QString a = fromBuffer(answer).trimmed();
    return a == u"0"_s ? false : a == u"1"_s ? true : VinculadoAberto;
}

bool TDarumaImp::VerificaStatusRelatorioGerencial()
{
    QByteArray answer(2, ' ');
    lib_.Daruma_FI_StatusRelatorioGerencial(answer.data());
    const QString a = fromBuffer(answer).trimmed();
    return a == u"0"_s ? false : a == u"1"_s ? true : GerencialAberto;
}

// ==================================================================== coupon

bool TDarumaImp::AbrirCupom()
{
    closing_.reset();
    if (!front_.AbrePortaFiscal(u"Abrir Cupom"_s))
        return false;
    const bool opened = RetornoDaruma(lib_.Daruma_FI_AbreCupom(cp(state_.PortaFiscalNome).constData()));
    // The number of the coupon just opened (read before the opening it was
    // the last one's, which the sale would have stored as its own).
    QByteArray number(6, '\0');
    lib_.Daruma_FI_NumeroCupom(number.data());
    state_.NumeroCupom = opened ? fromBuffer(number).trimmed() : QString();
    state_.ValoresPagamento.fill(0);
    return opened;
}

void TDarumaImp::readCouponNumber()
{
    QByteArray number(6, ' ');
    RetornoDaruma(lib_.Daruma_FI_NumeroCupom(number.data()));
    state_.NumeroCupom = fromBuffer(number).trimmed();
}

QString TDarumaImp::registerFor(const QString& taxCode, const QString& forced) const
{
    QString reg = forced;
    if (reg.trimmed().isEmpty()) {
        reg = ItemTaxRegister(hub_, taxCode);
        if (reg.trimmed().isEmpty())
            reg = u"II"_s;
    }
    return reg.trimmed();
}

bool TDarumaImp::ImprimaItem(const QString& code, const QString& manufacturerCode, const QString& description,
                             const QString& forcedRegister, const QString& taxCode, const QString&, double quantity,
                             double unitPrice, double discount, double surcharge)
{
    if (!front_.VerificaImpressoraFiscal())
        ui::quietAbort();
    const QString quantityText = shell::FormatNumberText(quantity, 3).trimmed();
    const QString quantityType = isFs345() ? u"F"_s : u"I"_s;
    const QString discountText = discount > 0
                                     ? amount(shell::CutMoneyDecimals(2, discount * quantity))
                                     : amount(shell::CutMoneyDecimals(2, discount));
    // The price at its own decimals: the library takes up to three.
    const double price = unitPrice + (surcharge > 0 ? surcharge : 0);
    const int configured = shell::cfg::get(hub_.settings, shell::cfg::Decimais);
    const QString priceText = unitPriceText(price, configured);
    const QString itemCode = !manufacturerCode.trimmed().isEmpty() && state_.UseCodigoFabricante
                                 ? manufacturerCode.left(6).trimmed()
                                 : code.left(6).trimmed();
    const QString reg = registerFor(taxCode, forcedRegister);
    RetornoDaruma(lib_.Daruma_FI_VendeItem(cp(itemCode).constData(), cp(description.trimmed()).constData(),
                                           cp(reg).constData(), cp(quantityType).constData(),
                                           cp(quantityText).constData(), priceDecimals(price, configured),
                                           cp(priceText).constData(), "$",
                                           cp(discountText).constData()));
    return Retorno_Impressora();
}

bool TDarumaImp::sellItem(const SaleItem& i)
{
    return ImprimaItem(i.code, i.manufacturerCode, i.description, i.forcedRegister, i.taxCode, i.unit, i.quantity,
                       i.unitPrice, i.discountPerUnit, i.surchargePerUnit);
}

bool TDarumaImp::CancelaItem(const QString& number)
{
    state_.RetornoFiscal = lib_.Daruma_FI_CancelaItemGenerico(cp(number).constData());
    if (state_.RetornoFiscal == -1 || !Retorno_Impressora()) {
        show(nickname(u", Erro de Comunicação !!!"_s), u"Atenção"_s, ui::clBlack);
        ui::quietAbort();
    }
    return true;
}

// A printer that answers and refuses is told as a refusal with its status
// (refusalAnswer), and the caller keeps its rows; only a printer that does
// not answer is a communication error.
bool TDarumaImp::DeleteCupom()
{
    refusal_.clear();
    const int code = lib_.Daruma_FI_CancelaCupom();
    state_.RetornoFiscal = code;
    if (code == 0) {
        RetornoDaruma(code);
        return false;
    }
    int ack = 0, st1 = 0, st2 = 0;
    lib_.Daruma_FI_RetornoImpressora(ack, st1, st2);
    if (code > 0 && ack == 6 && (st2 & 1) == 0) {
        closing_.reset();
        return true;
    }
    refusal_ = printerStatusWords(ack, st1, st2);
    show(nickname(u", a impressora fiscal recusou o cancelamento do cupom. Resposta da impressora: "_s + refusal_
                  + u" !!!"_s),
         u"Atenção"_s, ui::clRed);
    return false;
}

// ------------------------------------------------------------------ closing

void TDarumaImp::closeCoupon(const CouponClose& given)
{
    const CouponClose close = given.netted();
    const bool formGiven = close.namesAForm();
    if (formGiven || !close.ledgerRows || state_.TotalItensTroca > 0) {
        FecharCupom(close.customer, close.seller, close.forms, close.saleNumber, close.discountValue,
                    close.surchargeValue, close.saleGrid, state_.FormaPagamentoTroca);
        return;
    }
    // A stored document is paid by its ledger rows: a close with no payment
    // is refused by the printer.
    const LedgerFormTotals paid = ledgerFormTotals(hub_, *close.ledgerRows);
    FecharCupom(close.customer, close.seller, paid.forms, close.saleNumber, close.discountValue, close.surchargeValue,
                close.saleGrid, state_.FormaPagamentoTroca, &paid.amounts);
}

// Pays what the printer has not taken yet of the payment in this coupon's
// close; a payment it took in an earlier press is not paid again.
bool TDarumaImp::pay(const QString& form, double value)
{
    const double owed = closing_.owed(form, value);
    if (owed <= 0)
        return true;
    VerificarinterrupcaoImpressao();
    state_.RetornoFiscal =
        lib_.Daruma_FI_EfetuaFormaPagamento(cp(form).constData(), cp(amount(owed)).constData());
    if (RetornoDaruma(state_.RetornoFiscal)) {
        closing_.took(form, owed);
        return true;
    }
    show(nickname(u", Forma de Pagamento ["_s + form + u"] valor ["_s + amount(owed) +
                  u"] não foi possível imprimir, favor verificar o motivo !!!"_s),
         u"Atenção"_s, ui::clRed);
    ui::quietAbort();
}

void TDarumaImp::closeRefused(QWidget* grid)
{
    QString first, second;
    RetornaErroExtendido(first, second);
    show(nickname(closeRefusalText(subtotalVia(lib_.Daruma_FI_SubTotal), closing_.takenCents(), QStringList{first, second}.join(u' ').trimmed())),
         u"Atenção"_s, ui::clRed);
    if (grid)
        grid->setFocus();
    ui::quietAbort();
}

void TDarumaImp::FecharCupom(const QString& customer, const QString& seller, const QStringList& forms,
                             const QString& saleNumber, double discount, double surcharge, QWidget* saleGrid,
                             const QString& exchangeForm, const std::array<double, 4>* amounts)
{
    const QString form1 = forms.value(0), form2 = forms.value(1), form3 = forms.value(2), form4 = forms.value(3);
    const auto& slot = state_.ValoresPagamento;
    if (amounts) {
        state_.ValoresPagamento.fill(0);
        for (size_t i = 0; i < 4; ++i)
            state_.ValoresPagamento[i] = (*amounts)[i];
    } else if (std::any_of(forms.begin(), forms.end(), [](const QString& f) { return !f.isEmpty(); })) {
        front_.PegaPagamentos();
    }

    state_.RetornoFiscal = lib_.Daruma_FI_VerificaImpressoraLigada();
    if (!RetornoDaruma(state_.RetornoFiscal))
        ui::quietAbort();

    QByteArray list(275, ' ');
    state_.RetornoFiscal = lib_.Daruma_FI_VerificaDescricaoFormasPagamento(list.data());
    const QString programmed = fromBuffer(list).toUpper();

    // Every form is checked before anything is printed.
    QStringList needed;
    if (state_.TotalItensTroca > 0)
        needed << exchangeForm;
    // Past the fourth slot the block names a form (the ticket credit) only
    // while it pays; the printer keeps sixteen characters of a name.
    const int named = std::min<int>(std::max<int>(forms.size(), 4), int(slot.size()));
    auto nameOf = [&](int n) { return n < 4 ? forms.value(n) : forms.value(n).left(16); };
    for (int n = 0; n < named; ++n)
        if (slot[size_t(n)] > 0)
            needed << nameOf(n);
    for (const QString& form : needed) {
        const QString upper = form.toUpper();
        if (upper.isEmpty() || !programmed.contains(upper)) {
            show(nickname(u", Forma de Pagamento ["_s + upper + u"] não configurada na impressora fiscal Verifique !!!"_s),
                 u"Atenção"_s, ui::clRed);
            show(u"Disponível = "_s + programmed, u"Atenção"_s, ui::clYellow);
            ui::quietAbort();
        }
    }

    auto failF = [&] {
        show(nickname(u", Não foi possível estabelecer comunicação com a "_s +
                      u"impressora, a Venda não será efetuada, Verifique o que está acontecendo !!!"_s),
             u"Erro na Impressora"_s, ui::clBlack);
        if (saleGrid)
            saleGrid->setFocus();
        ui::quietAbort();
    };

    // A close that a refusal stopped goes on where the printer stands: the
    // totalling it started is not asked again (it would refuse it), and
    // what it took is not paid twice.
    closing_.beginAttempt();
    if (!closing_.started()) {
        VerificarinterrupcaoImpressao();
        // The subtotal's surcharge ("A") or discount ("D"), by value.
        const bool surcharged = surcharge > 0;
        state_.RetornoFiscal = lib_.Daruma_FI_IniciaFechamentoCupom(
            surcharged ? "A" : "D", "$", cp(amount(surcharged ? surcharge : discount)).constData());
        if (!Retorno_Impressora())
            failF();
        closing_.markStarted();
    }

    if (!(form1.isEmpty() && form2.isEmpty() && form3.isEmpty() && form4.isEmpty() && exchangeForm.isEmpty())) {
        if (state_.TotalItensTroca > 0)
            pay(exchangeForm, state_.TotalItensTroca);
        bool secondPaid = false;
        if (slot[0] > 0) {
            if (slot[0] > state_.TotalItensVenda && slot[1] > 0 && state_.TotalItensVenda > 0) {
                pay(form2, slot[1]);
                secondPaid = true;
            }
            pay(form1, slot[0]);
        }
        if (slot[1] > 0 && !secondPaid)
            pay(form2, slot[1]);
        if (slot[2] > 0)
            pay(form3, slot[2]);
        if (slot[3] > 0)
            pay(form4, slot[3]);
    }
    for (int n = 4; n < named; ++n)
        if (slot[size_t(n)] > 0)
            pay(nameOf(n), slot[size_t(n)]);

    if (option(shell::cfg::ExisteGaveta)) {
        VerificarinterrupcaoImpressao();
        RetornoDaruma(lib_.Daruma_FI_AcionaGaveta());
    }

    const QString message = closingMessage(customer, seller, saleNumber);
    VerificarinterrupcaoImpressao();
    const int ended = lib_.Daruma_FI_TerminaFechamentoCupom(cp(message).constData());
    if (ended == -1)
        closeRefused(saleGrid);
    if (!RetornoDaruma(ended))
        ui::quietAbort();
    closing_.reset();
    if (!RetornoDaruma(lib_.Daruma_FI_VerificaImpressoraLigada()))
        ui::quietAbort();
}

QString TDarumaImp::closingMessage(const QString& customer, const QString& seller, const QString& saleNumber)
{
    const QChar lf(10);
    const QString md5 = u"MD5:"_s + state_.Md5Programa;
    if (shell::cfg::text(hub_.settings, shell::cfg::SistemaAtivo) == u"Petrax"_s)
        return md5 + lf + line48(state_.Fiscal01) + lf + line48(state_.Fiscal02) + lf + line48(state_.Fiscal03) + lf +
               line48(state_.MensagemCupom4);

    if (option(shell::cfg::ImprimeNumVenCupom)) {
        db::Query q;
        hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede,
                                     u"select endereco,bairro,cgc,cpf,cidade,uf from cliente where fantasia="_s +
                                         db::quote(customer) + u" limit 0,1"_s,
                                     false);
        if (q.isOpen() && !q.isEmpty()) {
            const QString endereco = q.fieldByName(u"endereco"_s).asString();
            const QString bairro = q.fieldByName(u"bairro"_s).asString();
            const QString cgc = q.fieldByName(u"cgc"_s).asString();
            const QString cpf = q.fieldByName(u"cpf"_s).asString();
            const QString cidade = q.fieldByName(u"cidade"_s).asString().trimmed();
            const QString uf = q.fieldByName(u"uf"_s).asString();
            QString number = u"Numero :"_s + saleNumber;
            if (!state_.NumeroPreVendaCapturada.trimmed().isEmpty())
                number += u" "_s + state_.NumeroPreVendaCapturada;
            else if (!state_.NumeroDavCapturado.trimmed().isEmpty())
                number += u" "_s + state_.NumeroDavCapturado;
            const QString doc = shell::ParseIntegerText(shell::KeepDigits(cgc, 10)) > 0 ? u"CNPJ:"_s + cgc.trimmed()
                                                                                         : u"CPF:"_s + cpf.trimmed();
            QString text = cut48(number) + lf + cut48(u"Nome:"_s + shell::RemoveAccents(customer).trimmed()) + lf +
                           cut48(u"Vendedor :"_s + seller) + lf + cut48(doc + u" Obs:"_s + state_.MensagemCupom4) + lf;
            if (!cidade.isEmpty())
                text += cut48(u"CID.:"_s + cidade.left(40) + QString(std::max<qsizetype>(0, 40 - cidade.size()), u' ') +
                              u"-"_s + uf) +
                        lf;
            if (!endereco.isEmpty())
                text += cut48(u"End:"_s + endereco) + lf;
            if (!bairro.isEmpty())
                text += cut48(u"Bai:"_s + bairro) + lf;
            if (isFs345())
                return text + kManagementPromo + kVersion;
            return text + md5 + lf + pad48(state_.Fiscal01) + lf + pad48(state_.Fiscal02);
        }
        show(nickname(u", Cliente = "_s + customer + u" não encontrado no Arquivo de Clientes Verifique !!!"_s),
             u"Atenção"_s, ui::clRed);
        if (isFs345())
            return pad48(state_.Fiscal01) + lf + pad48(state_.Fiscal02) + lf + pad48(state_.Fiscal03) + lf + md5 + lf +
                   kManagementPromo + lf + kVersion;
        return md5 + lf + pad48(state_.Fiscal01) + lf + pad48(state_.Fiscal02) + lf + pad48(state_.Fiscal03);
    }

    if (isFs345())
        return pad48(state_.Fiscal01) + lf + pad48(state_.Fiscal02) + lf + pad48(state_.Fiscal03) + lf + kManagementPromo + kVersion;
    QString leading;
    if (!state_.NumeroPreVendaCapturada.trimmed().isEmpty())
        leading = pad48(u"Pre-Venda: "_s + state_.NumeroPreVendaCapturada) + lf;
    else if (!state_.NumeroDavCapturado.trimmed().isEmpty())
        leading = pad48(u"Numero DAV: "_s + state_.NumeroDavCapturado) + lf;
    return leading + md5 + lf + pad48(state_.Fiscal01) + lf + pad48(state_.Fiscal02) + lf + pad48(state_.Fiscal03) + lf +
           pad48(state_.MensagemCupom4);
}

// ==================================================================== signing of fiscal files

int TDarumaImp::firmwareLevel()
{
    QString version;
    front_.LeInformacaoFiscal(u"versaosb"_s, version);
    return int(shell::ParseIntegerText(version.mid(2, 2)));
}

bool TDarumaImp::CarregaChavePrivada()
{
    const QString path = keyPath();
    state_.RetornoFiscal = 0;
    if (QFile::exists(path)) {
        state_.RetornoFiscal = lib_.Daruma_RSA_CarregaChavePrivada_Arquivo(cp(path).constData());
        if (state_.RetornoFiscal != 1)
            show(nickname(u", não foi possível carregar a chave de assinatura privada da Zivara no caminho "_s +
                          u"[ "_s + path + u" ] !!!"_s),
                 u"Atenção"_s, ui::clRed);
    } else {
        show(u"não foi possível ler chave de assinatura Privada da Zivara [ "_s + path + u" ] "_s +
                 u"Verifique, não será possível efetivar assinatura Eletronica !!!"_s,
             u"Atenção"_s, ui::clRed);
    }
    return state_.RetornoFiscal == 1;
}

bool TDarumaImp::CarregaChavePublica()
{
    QByteArray key(257, ' '), other(257, ' ');
    state_.RetornoFiscal = lib_.Daruma_RSA_RetornaChavePublica(key.data(), other.data());
    shell::cfg::setText(hub_.settings, shell::cfg::ChaveAssinatura1, fromBuffer(key).trimmed());
    return RetornoDaruma(state_.RetornoFiscal);
}

void TDarumaImp::GerarAssinatura(const QString& path)
{
    if (firmwareLevel() >= 5 && CarregaChavePrivada())
        CarregaChavePublica();
    QByteArray digest(260, ' '), signature(260, ' ');
    lib_.Daruma_RSA_CriarAssinatura(cp(path).constData(), digest.data(), signature.data());
    hub_.textFiles().ReEscreveTxt(path, u"EAD"_s, fromBuffer(signature).trimmed());
}

std::optional<qint64> TDarumaImp::openSubtotal() { return subtotalVia(lib_.Daruma_FI_SubTotal); }

} // namespace fiscal::internal
