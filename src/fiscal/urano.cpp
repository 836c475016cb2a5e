/*
 * Turns sale, cash and clock operations into library commands: texts and amounts become library
 * fields, the command is sent, and its answer is compared with 33, the code for an accepted
 * command. A sale runs through AbreCupom, ImprimaItem for its lines and closeCoupon, which pays,
 * prints the closing message and ends the coupon. Sale steps leave their answers in
 * state_.RetornoEcf, while cash documents keep theirs local. A refused opening, cancellation or
 * ending aborts the operation; a refused item returns false, and a refused payment is shown while
 * the close goes on.
 */
#include "fiscal/urano.h"
#include "fiscal/elgintermica.h"
#include <algorithm>
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <map>
#include "shell/cfg.h"

namespace fiscal::internal {

using namespace Qt::StringLiterals;

namespace {

// The library's codes with a message: the library and the serial line (0 to
// 29), the printer (33 to 127).
const std::map<int, const char*>& messages()
{
    // Built once, on the first call, then shared. Codes such as 46 and 58 have no entry. Both 0
    // and 33 carry the OK text, yet the coupon and cash commands accept only 33. The texts are
    // decoded as UTF-8, so the source must stay in that encoding.
    static const std::map<int, const char*> table{
        {0, "Comando OK!"},
        {1, "DLL já inicializada."},
        {2, "DLL não inicializada."},
        {3, "Falha no acesso a porta serial."},
        {4, "Falha na configuração da porta serial."},
        {5, "Porta serial não inicializada"},
        {6, "Falha na transmissão: outra transmissão em andamento."},
        {7, "Tamanho do comando muito grande para a DLL"},
        {8, "Impressora fora de linha, desligada ou desconectada."},
        {9, "Falha geral na transmissão do comando."},
        {10, "Timeout na recepção da resposta da impressora."},
        {11, "Falha geral na recepção da resposta."},
        {12, "Falha no acesso aos buffers internos da porta serial."},
        {13, "Erro de frame na comunicação"},
        {14, "Erro de overrun na comunicação"},
        {15, "Break detectado na comunicação"},
        {16, "Erro de acesso a porta serial durante a recepção"},
        {17, "Tamanho do buffer de recepção da porta serial insuficiente para recepção dos dados."},
        {18, "Erro de paridade na comunicação"},
        {19, "Tamanho do buffer de transmissão da porta serial insuficiente para comunicação."},
        {20, "Falha no acesso ao arquivo referenciado como parâmetro"},
        {21, "Banco inexistente"},
        {22, "Coordenada(s) do campo Valor inválida(s)."},
        {23, "Coordenada(s) do campo Extenso inválida(s)."},
        {24, "Coordenada(s) do campo Favorecido inválida(s)."},
        {25, "Coordenada(s) do campo Cidade inválida(s)."},
        {26, "Coordenada(s) do campo Mensagem inválida(s)."},
        {27, "Coordenada(s) do campo Data inválida(s)."},
        {28, "Valor do campo Espaçamento inválido."},
        {29, "Erro interno na comunicação com a impressora."},
        {33, "Comando OK!"},
        {34, "Cancelamento invalido"},
        {35, "Abertura do dia invalida"},
        {36, "Aliquota nao carregada"},
        {37, "Erro na gravacao da memoria fiscal"},
        {38, "Numero Maximo de Troca de Estabelecimento alcancado"},
        {39, "Erro no byte verificador"},
        {40, "Impressora em intervencao tecnica"},
        {41, "Memoria Fiscal desconectada"},
        {42, "Indice da Aliquota invalido"},
        {43, "Nao houve desconto anterior"},
        {44, "Desconto invalido"},
        {45, "Não houve acréscimo no subtotal"},
        {47, "Violação da memória RAM"},
        {48, "Comando aceito apenas em intervencao tecnica"},
        {49, "Memória fiscal já inicializada"},
        {50, "Fechamento nao realizado"},
        {51, "Fechamento ja realizado"},
        {52, "Comando fora de sequencia"},
        {53, "Não começou venda"},
        {54, "Não houve pagamento"},
        {55, "Cupom já totalizado"},
        {56, "Comando inexistente"},
        {57, "Timeout de RX"},
        {59, "Não houve desconto no subtotal"},
        {61, "Valor do desconto inválido"},
        {63, "Cancelamento de cupom inválido"},
        {65, "Atualização do horário de verão não permitida neste horário"},
        {66, "Alíquota indiponível"},
        {67, "Troca dos dados do cliche apenas após fechamento"},
        {69, "Memória fiscal cheia"},
        {70, "Troca de situação tributária apenas após fechamento"},
        {71, "Código da mercadoria inválido"},
        {72, "Limite do valor do item ultrapassado"},
        {73, "Clichê já impresso"},
        {74, "Acerto do horário de verão permitido apenas após fechamento"},
        {75, "Acerto do horário de verão permitido apenas uma vez ao dia"},
        {76, "Relógio inconsistente"},
        {77, "Data não pode ser menor que a última gravada na MF"},
        {78, "Registrador indisponível"},
        {80, "Registrador inválido"},
        {81, "Número máximo de troca de símbolo de moeda alcançado"},
        {82, "Falta papel para autenticar documento"},
        {83, "Não há item a descontar"},
        {84, "Transação inexistente"},
        {85, "Transação já cancelada"},
        {86, "Não documentado"},
        {87, "Falta Papel"},
        {88, "Avréscimo no subtotal inválido"},
        {89, "Desconto no subtotal inválido"},
        {90, "Valor do relógio inválido"},
        {91, "Montante da operação igual a zero"},
        {92, "Redução não permitida"},
        {93, "Índice de forma de pagamento inválido"},
        {94, "Forma de pagamento indisponível"},
        {95, "Troca de forma de pagamento apenas após fechamento"},
        {96, "Limite de autenticação alcançado"},
        {97, "Finalizadora não habilitada"},
        {98, "valor unitário inválido"},
        {99, "Quantidade inválida"},
        {100, "Taxa inválida"},
        {102, "Índice não vinculado inválido"},
        {103, "Documento não vinculado indisponível"},
        {104, "Troca de documento não vinculado apenas após fechamento"},
        {105, "Vinculado não encontrado"},
        {106, "Valor da alíquota inválido"},
        {107, "Inscrição Estadual ou CNPJ inválido"},
        {108, "Operação inválida"},
        {109, "Número de vinculados  por cupom excedido"},
        {110, "Vinculado cheio"},
        {111, "Acréscimo financeiro não habilitado"},
        {117, "Intervenção técnica"},
        {118, "Em período de venda"},
        {119, "Em venda de item"},
        {120, "Em pagamento"},
        {121, "Em linhas comerciais"},
        {124, "Dia fechado"},
        {125, "Em documento não vinculado"},
        {126, "Em relatório gerencial"},
        {127, "Em documento vinculado"},
    };
    return table;
}

} // namespace

// Keeps the library by reference, so it must outlive the driver.
TUranoImp::TUranoImp(shell::HubContext& hub, FiscalState& state, FiscalFront& front, const ecf::Dll1Efc3& library)
    : BasicDriver(hub, state, front), lib_(library)
{
}

// Writes only when the code is in the table; otherwise the text keeps what the caller put there.
void TUranoImp::TrataRetornoECF(int code, QString& text) const
{
    const auto it = messages().find(code);
    if (it != messages().end())
        text = QString::fromUtf8(it->second);
}

// Shows the code's text and returns normally. Stopping the operation is up to the caller, which is
// why some callers follow it with quietAbort and others do not.
void TUranoImp::show(int code, bool red) const
{
    QString message;
    TrataRetornoECF(code, message);
    ui::ShowMessageBox(message, u"Atenção"_s, u"OK"_s, 0, red ? ui::clRed : ui::clBlack);
}

// The separator is dropped, so the number of decimals alone carries the scale: 12.50 with 2
// decimals leaves the digits 1250. The decimals must therefore match what the command expects.
QString TUranoImp::amountField(double amount, int decimals, int width) const
{
    return shell::KeepDigits(shell::FormatNumberText(amount, decimals), width);
}

// Takes the digit in second place and ignores the first character: "03" gives 03 and "A4" gives
// 04. A code with no second character, or with a letter there, gives 00.
QString TUranoImp::paymentCode(const QString& form) const
{
    const QChar second = form.size() > 1 ? form[1] : QChar();
    return shell::FormatZeroPadded(second.isDigit() ? second.digitValue() : 0, 2);
}

bool TUranoImp::openPort()
{
    // The temporary byte array lives until the end of the full call, so the pointer taken from it
    // stays valid for the library. The answer is left in the state, since this method returns true
    // whatever the library said.
    state_.RetornoEcf = lib_.InicializaDLL(libraryText(state_.PortaFiscalNome).constData());
    return true;
}

// ==================================================================== coupon

void TUranoImp::AbreCupom()
{
    // The port is opened before the header command, under the name of the operation that needs it.
    front_.AbrePortaFiscal(u"Abrir Cupom"_s);
    state_.RetornoEcf = lib_.ImprimeCabecalho();
    // A refused header never reaches the number read below, so NumeroCupom keeps its earlier
    // value.
    if (state_.RetornoEcf != 33) {
        show(state_.RetornoEcf);
        ui::quietAbort();
    }
    // The number the sale stores as its coupon's.
    LeCupomUrano();
}

// Reads register 26 and stores a number only when the read answered 33 and the trimmed text is
// wholly a number: " 123 " becomes 000123. Otherwise NumeroCupom is emptied, so a previous
// coupon's number is not carried over.
void TUranoImp::LeCupomUrano()
{
    // The library writes into this buffer, so it is sized beforehand: 25 blanks and a terminator,
    // which ends the text even if the library fills all 25 places.
    QByteArray answer(25, ' ');
    answer.append('\0');
    const bool read = lib_.LeRegistrador("26", answer.data()) == 33;
    bool whole = false;
    const qlonglong n = QString::fromLatin1(answer.constData()).trimmed().toLongLong(&whole);
    state_.NumeroCupom = read && whole ? shell::FormatZeroPadded(n, 6) : QString();
}

bool TUranoImp::ImprimaItem(const QString& code, const QString& manufacturerCode, const QString& description,
                            const QString& forcedRegister, const QString& taxCode, const QString& unit,
                            double quantity, double unitPrice, double discountPerUnit, double surchargePerUnit)
{
    // The manufacturer's code is used only when present and switched on; it is cut to 13
    // characters. Short codes are filled with zeros on the left: "789" becomes "0000000000789".
    const QString item = !manufacturerCode.isEmpty() && state_.UseCodigoFabricante
                             ? manufacturerCode.left(13).rightJustified(13, u'0')
                             : code.rightJustified(13, u'0');
    // The register comes from the first source that is not blank: the forced one, then the one for
    // the tax code, then 8. Texts of spaces alone count as blank.
    QString reg = forcedRegister;
    if (reg.trimmed().isEmpty())
        reg = taxRegister(taxCode);
    if (reg.trimmed().isEmpty())
        reg = u"8"_s;
    // Filled to seven characters, so 3 becomes "0000003". The cents calculation parses this text
    // back instead of using the raw quantity, so it works on the same figure the printer receives.
    const QString q = shell::FormatGeneral(quantity).rightJustified(7, u'0');
    // The line's surcharge goes in its price, as the rows charge it: the
    // library has no surcharge of its own on an item. It reads the price in
    // cents; the discount takes what the price's cent adds.
    const CentsItem cents = centsItem(shell::ParseFloatText(q), unitPrice + surchargePerUnit, discountPerUnit);
    // Passing through a whole number drops leading zeros: 0.50 has the digits 050 and is sent as
    // 50, while 12.50 is sent as 1250.
    const QString price = QString::number(shell::KeepDigits(shell::FormatNumberText(cents.price, 2)).toLongLong());
    // The description always takes 62 places, cut if longer and filled with blanks if shorter.
    state_.RetornoEcf = lib_.VendaItem(libraryText(item).constData(), libraryText(description.left(62).leftJustified(62)).constData(),
                                       libraryText(q).constData(), libraryText(price).constData(), libraryText(reg).constData(),
                                       libraryText(unit).constData(), "1");
    // No abort here: false leaves the coupon open and lets the caller decide what to do about the
    // item.
    if (state_.RetornoEcf != 33) {
        show(state_.RetornoEcf);
        return false;
    }
    // The discount is a command of its own and must follow the item it belongs to. RetornoEcf
    // still holds the sale's answer afterwards.
    if (cents.discount > 0)
        lib_.DescontoItem("0", "Desconto", libraryText(amountField(cents.discount, 2, 10)).constData());
    return true;
}

// Never returns false: a refused cancellation is shown and aborts, so a caller that gets control
// back can count the item as cancelled.
bool TUranoImp::CancelaItemUrano(const QString& number)
{
    state_.RetornoEcf = lib_.CancelaItem(QByteArray(26, '.').constData(), libraryText(number).constData());
    if (state_.RetornoEcf != 33) {
        show(state_.RetornoEcf);
        ui::quietAbort();
    }
    return true;
}

bool TUranoImp::cancelaCupomAberto()
{
    // An exception from initialising the library is swallowed so that the cancellation is still
    // tried; the answer to CancelaVenda alone decides the outcome.
    try {
        lib_.InicializaDLL(libraryText(state_.PortaFiscalNome).constData());
    } catch (...) {
    }
    state_.RetornoEcf = lib_.CancelaVenda("4");
    if (state_.RetornoEcf != 33) {
        show(state_.RetornoEcf);
        ui::quietAbort();
    }
    return true;
}

// Chooses where the payments come from. A close that names a form, or brings no ledger rows, pays
// from the four slots in the state; otherwise the ledger rows are read and paid one by one.
void TUranoImp::closeCoupon(const CouponClose& c)
{
    const bool formGiven = c.namesAForm();
    if (formGiven || !c.ledgerRows) {
        FecharCupomUrano(c.customer, c.seller, c.forms, c.saleNumber, c.discountValue, state_.FormaPagamentoTroca);
        return;
    }
    // The close gets only a pointer to this local list, so it must not keep that pointer after
    // returning.
    const std::vector<LedgerPayment> paid = ledgerPayments(hub_, *c.ledgerRows);
    FecharCupomUrano(c.customer, c.seller, c.forms, c.saleNumber, c.discountValue, state_.FormaPagamentoTroca, &paid);
}

// A null ledger means payment from the slots. The order is fixed: exchange, discount, payments,
// message, end of coupon, then drawer and paper feed. The customer is accepted but not used.
void TUranoImp::FecharCupomUrano(const QString&, const QString& seller, const QStringList& forms,
                                 const QString& saleNumber, double discountValue, const QString& exchangeForm,
                                 const std::vector<LedgerPayment>* ledger)
{
    const QStringList f = fourForms(forms);
    const auto& slot = state_.ValoresPagamento;
    // Payments use the configured number of decimals, while the discount is sent with 2.
    const int d = decimals();
    // Records the answer and shows a refusal, but does not stop: the later commands still go out,
    // and whether the sale may proceed is decided by the answer to FechaCupom.
    auto stored = [&](int code, bool red) {
        state_.RetornoEcf = code;
        if (code != 33)
            show(code, red);
    };
    // Exchanged goods count as a payment of their own, made only without a ledger. Slots adding to
    // 50 with exchanges of 20 send 20 here and the slots afterwards; slots of 50 with no exchange
    // skip this step.
    if (!ledger && !exchangeForm.isEmpty() && (slot[0] + slot[1] + slot[2] + slot[3] <= 0 || state_.TotalItensTroca > 0))
        stored(lib_.Pagamento(libraryText(paymentCode(exchangeForm)).constData(), "         ",
                              libraryText(amountField(state_.TotalItensTroca, d, 10)).constData(), "0"),
               false);
    if (discountValue > 0)
        stored(lib_.DescontoSubtotal("0", "DESCONTO", libraryText(amountField(discountValue, 2, 10)).constData()), false);
    // Blank descriptions by payment position. Ledger rows past the fourth reuse the last width, so
    // five rows get 9, 7, 6, 6 and 6; without that limit the index would run off the array.
    static const int blanks[] = {9, 7, 6, 6};
    // Each row under its form's code, as the slots are paid.
    for (size_t n = 0; ledger && n < ledger->size(); ++n)
        stored(lib_.Pagamento(libraryText(paymentCode((*ledger)[n].code)).constData(),
                              QByteArray(blanks[std::min<size_t>(n, 3)], ' ').constData(),
                              libraryText(amountField((*ledger)[n].amount, d, 10)).constData(), "0"),
               n >= 3);
    for (int n = 0; !ledger && n < 4; ++n)
        if (slot[size_t(n)] > 0)
            stored(lib_.Pagamento(libraryText(paymentCode(f[n])).constData(), QByteArray(blanks[n], ' ').constData(),
                                  libraryText(amountField(slot[size_t(n)], d, 10)).constData(), "0"),
                   n == 3);
    // The four texts travel as one string without line breaks, so each goes through pad48 before
    // they are joined.
    const QString message = pad48(u"Numero:"_s + saleNumber) + pad48(u"Vendedor:"_s + seller) +
                            pad48(u"Gestao Empresarial ==> www.zivara.com.br"_s) +
                            pad48(u"Rezoru ro Zoved - Versao 4.50"_s);
    // This answer is overwritten by the end of the coupon just below, so a refused message does
    // not hold up the sale.
    state_.RetornoEcf = lib_.Propaganda("0", libraryText(message).constData());
    // A coupon the printer did not end is still open: the sale must not go
    // on to be posted.
    state_.RetornoEcf = lib_.FechaCupom("OPERADOR");
    if (state_.RetornoEcf != 33) {
        show(state_.RetornoEcf, true);
        ui::quietAbort();
    }
    // Opened only once the coupon has ended. A refusal is shown but does not undo the sale, and
    // RetornoEcf then holds the drawer's answer instead of the coupon's.
    if (option(shell::cfg::ExisteGaveta))
        stored(lib_.AbreGaveta(), true);
    lib_.AvancaLinhas("07");
}

// ==================================================================== cash documents

bool TUranoImp::cashDocument(const QString& index, const QString& description, const QString& value,
                             int payDecimals)
{
    // Opens the document, pays it in cash and closes it. The answers stay in a local, so
    // RetornoEcf is not changed by a cash document.
    const double amount = shell::ParseFloatText(value);
    int answer = lib_.EmiteNaoVinculado(libraryText(index).constData(), libraryText(description).constData(),
                                        libraryText(amountField(amount, decimals(), 5)).constData());
    // A document that did not open has nothing to pay or close, so both steps are skipped and the
    // opening's answer is reported.
    if (answer == 33) {
        // The code for cash is looked up by its description in the local database, with 00 when
        // the lookup gives a blank.
        const QString code = shell::UseDefaultIfBlank(
            hub_.sql().LookupFieldValue(u"formapag"_s, hub_.ZivaraLocal, u"Descricao"_s, u"DINHEIRO"_s,
                                        u"CodigoFormaPagamento"_s),
            u"00"_s);
        answer = lib_.Pagamento(libraryText(code).constData(), "", libraryText(amountField(amount, payDecimals, 5)).constData(), "1");
        // The document opened is closed whatever its payment answered.
        const int closed = lib_.FechaCupom("OPERADOR");
        // The first refusal wins: a payment answering 54 is reported even if the closing gives 33,
        // while a paid document whose closing answers 52 reports 52.
        if (answer == 33)
            answer = closed;
    }
    // The printer's own answer tells the cashier a document not made.
    if (answer != 33)
        show(answer, true);
    return answer == 33;
}

// The second argument is ignored. This document and its payment share the configured decimals.
bool TUranoImp::Suprimento(const QString& description, const QString&, const QString& value)
{
    return cashDocument(u"02"_s, description, value, decimals());
}

// Differs from Suprimento in the document index and in the payment's decimals, fixed at 2 here.
bool TUranoImp::Sangria(const QString& description, const QString&, const QString& value)
{
    return cashDocument(u"01"_s, description, value, 2);
}

// ==================================================================== reads

QString TUranoImp::Serial(QString& serial)
{
    // The register is still read if initialising throws, so the exception is dropped here.
    try {
        lib_.InicializaDLL(libraryText(state_.PortaFiscalNome).constData());
    } catch (...) {
    }
    // Refilled with blanks at each call, so no characters of an earlier serial can show through a
    // shorter answer.
    serialAnswer_ = QByteArray(25, ' ');
    serialAnswer_.append('\0');
    lib_.LeRegistrador("25", serialAnswer_.data());
    serial = fromLibrary(serialAnswer_);
    return serial;
}

// Gives the date both in the argument and as the result. It shares its buffer with Hora, so each
// call overwrites the other's raw answer and the text has to be taken out before the next read.
QString TUranoImp::Data(QString& date)
{
    clockAnswer_ = QByteArray(25, ' ');
    clockAnswer_.append('\0');
    QString ignored;
    TrataRetornoECF(lib_.LeRegistrador("27", clockAnswer_.data()), ignored);
    date = fromLibrary(clockAnswer_);
    return date;
}

// Same pattern as Data, on register 28.
QString TUranoImp::Hora(QString& time)
{
    clockAnswer_ = QByteArray(25, ' ');
    clockAnswer_.append('\0');
    QString ignored;
    TrataRetornoECF(lib_.LeRegistrador("28", clockAnswer_.data()), ignored);
    time = fromLibrary(clockAnswer_);
    return time;
}

// Refreshes both clock fields of the state with digits only. Date and time are two separate reads,
// so they are not taken at the same instant.
void TUranoImp::readDateTime()
{
    QString d, t;
    Data(d);
    Hora(t);
    // Trimmed before cutting: the buffer is wider than the answer, and the year is taken from the
    // right end, where blanks would otherwise be picked up.
    d = d.trimmed();
    t = t.trimmed();
    // Cuts by position, skipping one separator: 31/12/2024 and 31/12/24 both give 311224, as only
    // the last two digits of the year are used.
    state_.DataImpressora = d.mid(0, 2) + d.mid(3, 2) + d.right(2);
    // 14:05:09 gives 140509. A text that is too short yields fewer digits instead of failing,
    // since mid() past the end returns an empty string.
    state_.HoraImpressora = t.mid(0, 2) + t.mid(3, 2) + t.mid(6, 2);
}

} // namespace fiscal::internal
