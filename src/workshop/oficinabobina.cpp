// The roll documents of the workshop's print panel: the order or budget on
// screen as plain text 58 columns wide on a receipt printer, no preview.
// One family of four built from the same blocks: the work order with its
// lines and totals, the equipment receipt, the technical-call receipt and
// the external (field) order. The equipment documents show the EPROM label
// and version of the fiscal-printer intervention recorded for the object's
// plate in place of its colour and year (the call: in place of its chassis).
#include "workshop/oficinaservico.h"
#include "workshop/oficinadb.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "shell/cfg.h"
#include "shell/components/rawprinter.h"
#include "shell/hub/context.h"
#include "shell/hub/printers.h"
#include "shell/routines/conversions.h"
#include "shell/routines/rawlines.h"
#include <QLabel>
#include <QRegularExpression>

namespace workshop::internal {

using namespace Qt::StringLiterals;
namespace cfg = shell::cfg;
namespace raw = shell::rawtext;

namespace {

// Composes a workshop document as a list of text lines and sends it to a printer. ImprimirBobina
// takes the caption chosen in the print panel, has linhasBobina build the lines and then picks the
// printer. linhasBobina finds the customer by the order's customer name, the object by its plate
// and the intervention by the object's plate, writes a heading common to the four forms and goes
// on to one of three bodies, each of which returns the finished list. The helpers above it cut,
// centre and strip accents, and give empty text for records that were not found.
constexpr int kBobina = 58;

enum class Bobina { Ordem, Recebimento, Chamado, Externa };

// The first 58 characters decide the centring; the accent-free text is cut to 58.
QString centrado58(const QString& texto)
{
    // A name of 20 characters gets (58 - 20) / 2 = 19 blanks in front. One of 58 or more gets none
    // and is cut.
    return raw::blanks((kBobina - int(texto.left(kBobina).size())) / 2) + raw::plain(texto).left(kBobina);
}

// Trimmed before the cut, so that leading blanks do not use up part of the 53 characters.
QString f53(const QString& valor) { return raw::plain(valor).trimmed().left(53); }

QString valor(double v) { return shell::FormatNumberText(v, 2); }

// A read row's column, empty when the row was not found.
QString col(const db::Query& q, const QString& campo)
{
    // Also empty when the query could not be opened or the table has no such column. The document
    // can therefore print its labels with blank values without testing each record.
    return q.isOpen() && !q.isEmpty() && q.hasField(campo) ? q.textOf(campo) : QString();
}

// The forecast as a regional short date, with its time when not midnight.
QString previsao(const db::Query& os)
{
    const db::Field f = os.fieldByName(u"PREVISAOSERVICO"_s);
    if (f.isNull())
        return {};
    const QDateTime m = f.asDateTime();
    if (!m.isValid())
        return {};
    // Midnight is taken as a forecast without a time, so only the date is printed; a forecast for
    // half past two in the afternoon adds " 14:30:00".
    return shell::FormatDateText(m.date()) + (m.time() == QTime(0, 0) ? QString() : m.time().toString(u" hh:mm:ss"_s));
}

// The observation in pieces of 58, the line break the memo adds included.
void pecas(QStringList& l, const QString& observacao)
{
    const QString texto = observacao + u"\r\n"_s;
    // Cuts by position only, wherever words or line breaks fall. An observation of 100 characters
    // becomes 102 with the added break and gives pieces of 58 and 44. The bound p + 1 keeps a last
    // lone character from making a piece: with 57 characters the text has 59, and the line feed
    // left over is not printed.
    for (qsizetype p = 0; p + 1 < texto.size(); p += kBobina) {
        const QString peca = raw::plain(texto.mid(p, kBobina));
        if (!peca.isEmpty())
            l << peca;
    }
}

} // namespace

QStringList TOficinaServico::linhasBobina(const QString& tipo)
{
    // The captions must match the print panel's letter for letter, accents included. Any other
    // text falls through to the work order.
    const Bobina b = tipo == u"Recebimento de Equipamento ( Bobina )"_s ? Bobina::Recebimento
        : tipo == u"Recibo de Chamado Técnico ( Bobina )"_s             ? Bobina::Chamado
        : tipo == u"Ordem de Serviço Externa ( Bobina )"_s              ? Bobina::Externa
                                                                         : Bobina::Ordem;
    // These two share one body further down; the external order only adds its punctuality block to
    // it.
    const bool equipamento = b == Bobina::Recebimento || b == Bobina::Externa;
    const db::Query& os = db_->Os;
    db::Query cliente(&hub_.ZivaraRede);
    cliente.open(u"select * from cliente where fantasia="_s + db::quote(os.textOf(u"CLIENTE"_s)) + u" limit 1"_s);
    db::Query veiculo(&hub_.ZivaraRede);
    veiculo.open(u"select * from veiculos where placa="_s + db::quote(os.textOf(u"PLACA"_s).trimmed()) + u" limit 1"_s);
    db::Query intervencao(&hub_.ZivaraRede);
    intervencao.open(u"select eprometiqueta,epromversao from intervencao where placa="_s + db::quote(col(veiculo, u"PLACA"_s))
                     + u" limit 1"_s);
    // Kept apart from the label's own test, because a recorded intervention may have an empty
    // version.
    const bool temIntervencao = intervencao.isOpen() && !intervencao.isEmpty();
    const QString regra = raw::rule(kBobina);

    QStringList l;
    // The heading.
    l << QString() << QString() << QString() << regra;
    // The control character is put in front after the centring, so it does not count among the 58
    // characters.
    l << QChar(raw::kCondensed) + centrado58(cfg::text(hub_.settings, cfg::NomeEmpresa));
    l << centrado58(cfg::text(hub_.settings, cfg::EnderecoEmpresa1)) << centrado58(cfg::text(hub_.settings, cfg::EnderecoEmpresa2));
    if (b == Bobina::Ordem)
        l << QString();
    l << regra;
    if (b == Bobina::Recebimento)
        l << u"                  Recebimento de Equipamento                 "_s << regra;
    else if (b == Bobina::Chamado)
        l << u"                       Chamado Tecnico                       "_s << regra;
    else if (b == Bobina::Externa)
        l << u"                 Ordem de Servico Externa                    "_s << regra;
    l << u"Numero  :"_s + os.textOf(u"NUMERO"_s);
    const QString dataHora = cfg::get(hub_.settings, cfg::DataHoraDisplay);
    // The time is cut out of the combined text from its first blank: in "25/12/2024 14:30:00" the
    // blank is at 10, and six characters from there give " 14:30", without the seconds. If there
    // is no blank the hour stays empty.
    const qsizetype branco = dataHora.indexOf(u' ');
    l << u"Data    :"_s + cfg::get(hub_.settings, cfg::DataDisplay) + u"  Hora : "_s + (branco >= 0 ? dataHora.mid(branco, 6) : QString());
    // The work order names the seller stored in it, while the three others name the user who is
    // printing.
    l << u"Operador:"_s + f53(b == Bobina::Ordem ? os.textOf(u"VENDEDOR"_s) : cfg::get(hub_.settings, cfg::ApelidoUsuario));
    l << u"Cliente :"_s + f53(os.textOf(u"CLIENTE"_s));
    // The legal name of a customer found, when it is not the trade name.
    if (cliente.isOpen() && !cliente.isEmpty() && col(cliente, u"NOME"_s) != os.textOf(u"CLIENTE"_s))
        l << u"R.Social:"_s + f53(col(cliente, u"NOME"_s));
    l << u"Contato :"_s + f53(col(cliente, u"APELIDO"_s));
    // Worked out once for two places: the equipment forms print it here, the technical call after
    // the address. For a customer not found it is just "-".
    const QString cidade = col(cliente, u"CIDADE"_s) + u"-"_s + col(cliente, u"UF"_s);
    if (equipamento)
        l << u"Cidade  :"_s + f53(cidade);
    // The blank between the two numbers is trimmed away when one of them is missing.
    l << u"Telefone:"_s + (col(cliente, u"FONECOMERCIAL"_s) + u" "_s + col(cliente, u"FONERESIDENCIAL"_s)).trimmed().left(53);
    if (b == Bobina::Chamado)
        l << u"End :"_s + f53(col(cliente, u"ENDERECO"_s)) << u"Compl:"_s + f53(col(cliente, u"REFERENCIA"_s))
          << u"Bairro:"_s + f53(col(cliente, u"BAIRRO"_s)) << u"Cidade:"_s + f53(cidade);

    const QString defeito = os.textOf(u"DEFEITORECLAMADO"_s);
    // Shared by the work order and the equipment forms, which show only the first 58 characters of
    // the complaint. A blank complaint still takes its line, while a missing forecast takes none.
    const auto defeitoEPrevisao = [&] {
        l << raw::plain(defeito.left(kBobina)).trimmed();
        if (const QString p = previsao(os); !p.isEmpty())
            l << u"Previsao:"_s + p;
        l << regra;
    };

    if (b == Bobina::Ordem) {
        l << u"--------------------- Defeito Reclamado --------------------"_s;
        defeitoEPrevisao();
        l << u"Descricao                      - Qtde - Unitar -  Total   "_s;
        db::Query& itens = db_->OsDetalhe;
        if (itens.isOpen())
            for (itens.first(); !itens.eof(); itens.next()) {
                if (itens.textOf(u"CONVERTE"_s) == u"M"_s)
                    continue;  // raw materials are not the customer's paper
                const QString d = itens.textOf(u"DESCRICAO"_s).left(31), q = shell::FormatGeneral(itens.numberOf(u"QTDE"_s)),
                              p = valor(itens.numberOf(u"PRECOVENDA"_s)), t = valor(itens.numberOf(u"TOTAL"_s));
                // The columns fill the roll exactly: 31 + 6 + 8 + 10 characters and three dashes
                // make 58. Numbers are pushed to the right, so quantity "2" gets 5 blanks, price
                // "15,00" gets 3 and total "30,00" gets 5. Changing one width means changing
                // another, and the column title above with them.
                l << d + raw::blanks(31 - int(d.size())) + u"-"_s + raw::blanks(6 - int(q.size())) + q + u"-"_s
                        + raw::blanks(8 - int(p.size())) + p + u"-"_s + raw::blanks(10 - int(t.size())) + t;
            }
        l << regra;
        if (const double desconto = shell::ParseFloatText(os.textOf(u"DESCONTOTOTAL"_s)); desconto > 0)
            l << u"      Descontos:"_s + valor(desconto);
        l << u"      Total:"_s + valor(os.numberOf(u"TOTAL"_s));
        l << QString() << QString() << u"  Vendedor: "_s + raw::plain(os.textOf(u"VENDEDOR"_s));
        // The blank lines feed the paper on, so that the last printed line comes clear of the
        // printer before it is torn off.
        for (int i = 0; i < 10; ++i)
            l << QString();
        return l;
    }

    if (equipamento) {
        l << u"-------------------- Defeito Reclamado -------------------"_s;
        defeitoEPrevisao();
        // The captions on the screen decide what is printed: a field whose label is empty is left
        // out, together with its value.
        const auto objeto = [&](const QLabel* rotulo, const QString& separador, const QString& v) {
            if (!rotulo->text().isEmpty())
                l << raw::plain(rotulo->text() + separador + v);
        };
        objeto(LbPlaca, u":  "_s, col(veiculo, u"PLACA"_s));
        objeto(LbMarca, u":  "_s, col(veiculo, u"MARCA"_s));
        objeto(LbModelo, u":  "_s, col(veiculo, u"MODELO"_s));
        if (!LbCor->text().isEmpty()) {
            // The two replacements follow different tests. The colour gives way only to an EPROM
            // label that is not empty, while the year gives way as soon as an intervention is
            // recorded, even if its version is blank.
            const QString etiqueta = col(intervencao, u"EPROMETIQUETA"_s);
            l << raw::plain(LbCor->text() + u" :"_s + (etiqueta.isEmpty() ? col(veiculo, u"COR"_s) : etiqueta));
            objeto(LbAno, u" :"_s, temIntervencao ? col(intervencao, u"EPROMVERSAO"_s) : col(veiculo, u"ANO"_s));
        }
        objeto(LbChassi, u":  "_s, col(veiculo, u"CHASSI"_s));
        objeto(LbDescricao, u":  "_s, col(veiculo, u"DESCRICAO"_s));
        // The order's or the budget's own text.
        const QStringList texto = (os.textOf(u"TIPO"_s) == u"0"_s ? config_.textoServico : config_.textoOrcamento)
                                      .split(QRegularExpression(u"\r?\n"_s));
        // Each line of the configured text is cut to 58 characters, not wrapped, and empty lines
        // are dropped.
        const auto escreveTexto = [&] {
            for (const QString& linha : texto)
                if (const QString t = linha.left(kBobina); !t.isEmpty())
                    l << raw::plain(t);
        };
        if (config_.textoServico.split(QRegularExpression(u"\r?\n"_s)).size() > 1) {
            escreveTexto();
            l << regra;
        }
        if (cfg::isOn(hub_, cfg::networkOption::oficinaimprimeorcamentoconfiguracao))
            escreveTexto();
        // Only the external order has these lines, left open to be filled in by hand at the
        // customer's.
        if (b == Bobina::Externa)
            l << u"---------------------   Pontualidade    ------------------"_s << u"Data Hora Chegada: ____/____/____  ___:___"_s
              << u"Data Hora Saida  : ____/____/____  ___:___"_s << u"A visita foi satisfatoria   (   )  S/N"_s;
        // Switched on, the title is printed even when the order has no observation; the closing
        // rule comes only after a text. Switched off, a single rule closes the block.
        if (cfg::isOn(hub_, cfg::networkOption::oficinaimprimelivreconfiguracao)) {
            l << u"---------------------   Observacao      ------------------"_s;
            if (const QString obs = os.textOf(u"OBSERVACAO"_s); !obs.isEmpty()) {
                pecas(l, obs);
                l << regra;
            }
        } else {
            l << regra;
        }
        l << QString() << QString() << QString() << u"   "_s + raw::plain(os.textOf(u"VENDEDOR"_s));
        for (int i = 0; i < 7; ++i)
            l << QString();
        l << u"    _____________________"_s << u"    Assinatura do Cliente"_s << QString();
        return l;
    }

    // The technical call.
    l << u"---------------------    Equipamento    --------------------"_s;
    // All seven lines are put together first, and the loop below prints those whose label has a
    // caption, in this order. Here the colour and the year stay as registered, and the chassis
    // gives way only to an EPROM label that is not empty.
    const std::pair<const QLabel*, QString> linhas[] = {
        {LbPlaca, raw::plain(LbPlaca->text() + u":  "_s + col(veiculo, u"PLACA"_s))},
        {LbMarca, LbMarca->text() + u" :"_s + raw::plain(col(veiculo, u"MARCA"_s))},
        {LbModelo, LbModelo->text() + u" :"_s + raw::plain(col(veiculo, u"MODELO"_s))},
        {LbCor, LbCor->text() + u" :"_s + raw::plain(col(veiculo, u"COR"_s))},
        {LbAno, LbAno->text() + u" :"_s + raw::plain(col(veiculo, u"ANO"_s))},
        {LbChassi, raw::plain(LbChassi->text() + u":  "_s
                              + (col(intervencao, u"EPROMETIQUETA"_s).isEmpty() ? col(veiculo, u"CHASSI"_s)
                                                                                 : col(intervencao, u"EPROMETIQUETA"_s)))},
        {LbDescricao, raw::plain(LbDescricao->text() + u":  "_s + col(veiculo, u"DESCRICAO"_s))}};
    for (const auto& [rotulo, linha] : linhas)
        if (!rotulo->text().isEmpty())
            l << linha;
    // The technical call has its own option for the observation, separate from the one of the
    // equipment forms.
    if (cfg::isOn(hub_, cfg::networkOption::oficinaimprimelivrechamado)) {
        l << u"--------------------   Observacao      -------------------"_s;
        if (const QString obs = os.textOf(u"OBSERVACAO"_s); !obs.isEmpty()) {
            pecas(l, obs);
            l << regra;
        }
    }
    l << u"---------------------      Status       ------------------"_s << u"   (    ) Contrato"_s << u"   (    ) Sem Contrato"_s
      << u"   (    ) Garantia"_s;
    l << u"--------------------- Defeito Reclamado ------------------"_s;
    // Up to 116 characters of the complaint fit here, in two lines: one of 100 characters gives 58
    // and 42. A short complaint leaves the second line blank.
    l << raw::plain(defeito.left(kBobina)).trimmed() << raw::plain(defeito.mid(kBobina, kBobina)).trimmed();
    l << regra;
    for (int i = 0; i < 9; ++i)
        l << QString();
    return l;
}

void TOficinaServico::ImprimirBobina(const QString& tipo)
{
    // The equipment receipt and the external order go to the program's
    // printer; the others to the raw printer as it was last set. Whether the
    // paper came out is not asked: a printer that cannot be opened gives
    // none, and the audit log says why.
    const bool padrao = tipo == u"Recebimento de Equipamento ( Bobina )"_s || tipo == u"Ordem de Serviço Externa ( Bobina )"_s;
    const QStringList linhas = linhasBobina(tipo);
    const shell::TRAWPrinter* p = hub_.printers().PrintDos;
    // An empty name stands for the program's printer. It is also passed when there is no raw
    // printer object, so p is not followed while null.
    raw::printLinesTo(hub_, padrao || !p ? QString() : p->PrinterName, tipo, linhas);
    focar(u"OsData"_s);
}

} // namespace workshop::internal
