// The front screen's sale: the entry strip's keys, an item posted into the
// focused table's sale, the sale's header made or taken over (CriaVenda),
// the deletion key and the checks on leaving a field.
#include "restaurant/salao.h"
#include "restaurant/ruzavirdb.h"
#include "restaurant/itemcancel.h"
#include "restaurant/orderrules.h"
#include "restaurant/kitchentickets.h"
#include "restaurant/columnplaces.h"
#include "restaurant/tablemap.h"
#include <array>
#include "data/documentkinds.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "platform/db/preparedread.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "pos/api/entrylookup.h"
#include "pos/api/productentry.h"
#include "shell/cfg.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include "shell/hub/rights.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QJsonValue>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace restaurant::internal {

namespace {

// The question that brings a table in pre-account back to active when an
// item is ordered on it or cancelled.
TRestaurante::TableRevival changedInPreAccount(const QString& mesa)
{
    return {.question = u"a mesa ["_s + mesa + u"] já está em Pré-Conta deseja tornar a Mesa Ativa outra vez ?"_s,
            .audit = u"Restaurante"_s};
}

// The clock's text as the server writes it, read once while it shows the same second.
QString serverClockText(shell::HubContext& hub)
{
    static thread_local QString shown, sql;
    const QString text = shell::cfg::text(hub.settings, shell::cfg::DataHoraDisplay);
    if (text != shown || sql.isEmpty()) {
        shown = text;
        sql = shell::DateTimeTextToSql(text);
    }
    return sql;
}

// The product's texts only the line reads, read as one column (their hex
// by commas) beside the ones the dataset keeps for the line's post.
constexpr const char* kLineProductTexts[] = {"codigofornecedor", "unidade", "observacao", "pesavel",
                                             "tipoproduto",      "tributaria", "empresa", "empresabaixa"};
struct LineProductTexts {
    QString codigofornecedor, unidade, observacao, pesavel, tipoproduto, tributaria, empresa, empresabaixa;
};

const QString& lineProductColumns()
{
    static const QString columns = [] {
        QString c = u"e.codigo,e.descricao,e.detalhada,e.saldo,e.minimo,e.precovenda,e.impressoraruzavir,"
                    "e.impressoraruzavirrede,t.icms as icmstributo,t.reducao as reducaotributo,concat_ws(','"_s;
        return c + hexTextsOf(u"e", kLineProductTexts) + u") as produto_textos"_s;
    }();
    return columns;
}

// The texts of the product read; false when its column is not whole.
bool readLineProductTexts(const db::Query& p, LineProductTexts& out)
{
    static thread_local ColumnPlaces places;
    const int place = places.at(p, 0, u"produto_textos"_s);
    if (place < 0 || p.isEmpty())
        return false;
    // The texts read last, taken again while the product's text holds.
    static thread_local QString lastText;
    static thread_local LineProductTexts last;
    const QString text = p.field(place).asString();
    if (!lastText.isEmpty() && text == lastText) {
        out = last;
        return true;
    }
    std::array<QString, std::size(kLineProductTexts)> texts;
    if (!readHexTexts(text, texts))
        return false;
    out = {texts[0], texts[1], texts[2], texts[3], texts[4], texts[5], texts[6], texts[7]};
    lastText = text;
    last = out;
    return true;
}

} // namespace

// ------------------------------------------------------------------ keys of the strip

bool TRestaurante::takeDefaultWaiter()
{
    if (!NomeVendedor->text().trimmed().isEmpty())
        return true;
    QString garcom = tableRow(mesaFocada_).value(u"garcompadrao"_s).trimmed();
    if (garcom.isEmpty())
        garcom = cfg_.motoBoyPadrao;
    NomeVendedor->setText(garcom);
    return !garcom.isEmpty();
}

bool TRestaurante::DEntradaKeyPress(QKeyEvent* e)
{
    const int key = e->key();
    if (key == Qt::Key_Escape) {
        SairClick();
        return true;
    }
    if (key == Qt::Key_Insert || (e->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) || (key >= Qt::Key_F1 && key <= Qt::Key_F12))
        return key == Qt::Key_Insert || (e->modifiers() & Qt::AltModifier);
    const QString typed = e->text();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (!enter && typed.isEmpty())
        return false;
    if (NomeCliente->text().trimmed().isEmpty() && !cfg_.caixaCliente.isEmpty()) {
        NomeCliente->setText(u" "_s + cfg_.caixaCliente);
        ReservarMesa();
    }
    if (NomeCliente->text().trimmed().isEmpty() && !onDeliveryPage()) {
        VerClienteClick();
        return true;
    }
    // The character the code field takes of the key, as every counter's
    // entry line takes it.
    const auto take = [&] {
        if (const int c = pos::entryKey(typed.at(0).unicode(), DEntrada->text()); c > 0)
            DEntrada->insert(QString(QChar(c)));
    };
    if (!takeDefaultWaiter()) {
        // The key typed stays in the code field while the waiter is chosen.
        if (!enter && key != Qt::Key_Backspace)
            take();
        VendedorClick();
        return true;
    }
    if (enter) {
        postItem();
        return true;
    }
    if (key == Qt::Key_Backspace)
        return false;
    take();
    return true;
}

bool TRestaurante::DbgVendaKeyPress(QObject* watched, QKeyEvent* e)
{
    const int key = e->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (key == Qt::Key_Escape && (watched == DbMesa || watched == QtdeProdutos || watched == DbPessoas || watched == DbgVenda)) {
        SairClick();
        return true;
    }
    if (watched == DbPessoas && enter) {
        (DbMesa->text().isEmpty() ? DbMesa : QtdeProdutos)->setFocus();
        return true;
    }
    if (watched == DbMesa && enter) {
        focusNextChild();
        return true;
    }
    if (watched == QtdeProdutos) {
        if (enter) {
            DEntrada->setFocus();
            return true;
        }
        if (e->text() == u"."_s) {
            QtdeProdutos->insert(u","_s);
            return true;
        }
    }
    if (watched == DbGarcomProduto && enter) {
        if (DbGarcomProduto->currentIndex() < 0)
            return true;
        if (NomeVendedor->text().trimmed().isEmpty())
            NomeVendedor->setText(DbGarcomProduto->currentText());
        if (DEntrada->text().isEmpty())
            QtdeProdutos->setFocus();
        else {
            if (db_.VendaDet.isOpen() && !db_.VendaDet.isEmpty()) {
                db_.VendaDet.edit();
                db_.VendaDet.fieldByName(u"VENDEDOR"_s).setAsString(DbGarcomProduto->currentText());
                db_.VendaDet.post();
            }
            DEntrada->setFocus();
        }
        return true;
    }
    // The payment's slots (the panels' own boxes take Enter and Esc by their panel keys).
    if ((watched == Forma1 || Formas.contains(qobject_cast<QComboBox*>(watched)) || ValorPagamento.contains(qobject_cast<QLineEdit*>(watched)))
        && (enter || key == Qt::Key_Escape)) {
        if (key == Qt::Key_Escape) {
            mesaPagamentoMarker = 0;
            PnForma->hide();
            PnPreConta->hide();
            DbMesa->setFocus();
        } else if (auto* list = qobject_cast<QComboBox*>(watched)) {
            // A slot's form goes on to the next slot's form (the first) or to
            // its own amount (the others), as Tab does.
            const int slot = Formas.indexOf(list);
            QWidget* ordered = list == Forma1 ? static_cast<QWidget*>(Formas.value(0)) : static_cast<QWidget*>(ValorPagamento.value(slot + 1));
            if (ordered && ordered->isVisible() && ordered->isEnabled()) {
                ordered->setFocus(Qt::TabFocusReason);
                return true;
            }
            // Past the list's own text box, which hands its focus back to the list.
            QWidget* next = list->nextInFocusChain();
            while (next != list && (next == list->lineEdit() || !next->isVisible() || !next->isEnabled()
                                    || !(next->focusPolicy() & Qt::TabFocus)))
                next = next->nextInFocusChain();
            next->setFocus(Qt::TabFocusReason);
        } else
            focusNextChild();
        return true;
    }
    return false;
}

// ------------------------------------------------------------------ an item

void TRestaurante::postItem()
{
    QString code = DEntrada->text().trimmed();
    if (code.isEmpty()) {
        DEntrada->setFocus();
        ui::quietAbort();
    }
    // The product: its code or the code with zeros in front, else the
    // maker's code; with the rate of its tax code.
    const QString empresa = company();
    db::Query& p = db_.Estoque;
    db_.makeLineTables();
    const QString typed = DbMesa->isVisible() ? DbMesa->text().trimmed() : QString();
    const QString focused = DbMesa->isVisible() ? typed : mesaFocada_;
    // The sale shown, as the server holds it, comes with the table, while
    // the sale's lines were read (their table is there): when it is still
    // the table's and unchanged, the line is shown without reading it again.
    const QString saleShown = db_.VendaX.isOpen() && db_.VendaDet.isOpen() && !db_.VendaX.isEmpty()
                                  ? db_.VendaX.textOf(u"NUMERO"_s)
                                  : QString();
    // The read of a line's product: its columns, its tax code's rate and,
    // with the table, the focused table's row (its table and company marked
    // "?"); the company as it goes into the text (quoted, or marked).
    const auto productRead = [](const QString& where, const QString& inCompany, bool withTable = false) {
        return u"select "_s + lineProductColumns() + (withTable ? tableColumns() : QString())
            + u" from estoque e left join tributo t on t.codigo=coalesce(e.tributaria,'')"_s
            + (withTable ? tableJoinMarked() : QString()) + u" where e.empresa="_s + inCompany + u" and "_s + where + u" limit 1"_s;
    };
    const auto select = [&](const QString& where, const QString& inCompany) { return productRead(where, db::quote(inCompany)); };
    LineProductTexts texts;
    const auto open = [&](const QString& sql) {
        return hub_.sql().OpenQueryRetrying(p, hub_.ZivaraRede, sql, false) && !p.isEmpty() && readLineProductTexts(p, texts);
    };
    const auto find = [&](const QString& where, const QString& inCompany) { return open(select(where, inCompany)); };
    // The table, read once for the whole line: with the product when its
    // code (zeros in front or not) is found, else on its own; a table typed
    // is checked before the product.
    QHash<QString, QString> table;
    const bool withTable = !onDeliveryPage() && !focused.isEmpty();
    // The sale shown as the server holds it, and the map, are read on a
    // session of their own while this one reads the product and writes the
    // line, and taken before the line is committed; where that read fails,
    // the sale is read again and the map built from a read of its own.
    if (withTable)
        lineSideRead_.send(hub_.ZivaraRede, u"select "_s
                                                + ((saleShown.isEmpty() ? QString() : TRuzavirDb::saleStateColumn(empresa, saleShown))
                                                   + tableMapColumn(cfg_.filter, counterMode))
                                                      .mid(1));
    // The product by its code, zeros in front or not, with the table: a read
    // the session keeps prepared, its values (the table, the company and the
    // code's forms) made once for the code, company and table of the lines
    // in a row.
    static thread_local std::unique_ptr<db::PreparedRead> byCodeRead[2];
    std::unique_ptr<db::PreparedRead>& byCode = byCodeRead[withTable ? 1 : 0];
    if (!byCode) {
        const QString marks = QStringList(pos::paddedCodes(code).size(), u"?"_s).join(u',');
        byCode = std::make_unique<db::PreparedRead>(productRead(
            u"e.codigo in ("_s + marks + u") order by field(e.codigo,"_s + marks + u")"_s, u"?"_s, withTable));
    }
    static thread_local QString byCodeFor[3];
    static thread_local QStringList byCodeValues;
    const QString tableFor = withTable ? focused : QString();
    if (byCodeValues.isEmpty() || byCodeFor[0] != code || byCodeFor[1] != empresa || byCodeFor[2] != tableFor) {
        const QStringList codes = pos::paddedCodes(code);
        byCodeValues = withTable ? QStringList{focused, empresa, empresa} : QStringList{empresa};
        byCodeValues << codes << codes;
        byCodeFor[0] = code;
        byCodeFor[1] = empresa;
        byCodeFor[2] = tableFor;
    }
    bool found = byCode->tryOpen(p, hub_.ZivaraRede, byCodeValues) ? !p.isEmpty() && readLineProductTexts(p, texts)
                                                                   : open(byCode->plain(byCodeValues));
    if (const QString hit = found ? pos::paddedCodeFound(code, p.textOf(u"CODIGO"_s)) : code; hit != code) {
        code = hit;
        DEntrada->setText(code);
    }
    // The map read beside the line: built again after it with the line's
    // table moved, not read again.
    QString ordered, orderedAt;
    std::optional<TRuzavirDb::ShownSale> shownBefore;
    if (found && withTable) {
        table = tableRowOf(p);
        shownBefore = db_.shownSale();
    }
    if (DbMesa->isVisible()) {
        if (!found)
            table = tableRow(typed);
        if (table.isEmpty())
            refuse(u"Mesa ["_s + typed + u"] não Existe ou não está disponível em tela. Verifique !!!"_s, DbMesa);
        focusTable(typed);
    }
    if (!found)
        found = find(u"e.codigofornecedor="_s + db::quote(code), empresa);
    if (found && !texts.empresabaixa.trimmed().isEmpty()) {
        const QString stockCompany = texts.empresabaixa.trimmed();
        found = find(u"e.codigo="_s + db::quote(p.textOf(u"CODIGO"_s)), stockCompany);
    }
    if (!found) {
        DEntrada->clear();
        refuse(u"Código do Produto não Encontrado !!!"_s, DEntrada, u"OK"_s);
    }
    if (!texts.observacao.trimmed().isEmpty())
        ui::ShowMessageBox(texts.observacao, u"Informativo"_s, u"OK"_s, 0, ui::clYellow);
    // A weighed product takes the scale's weight as its quantity (before the
    // stock is checked against it).
    if (texts.pesavel.trimmed() == u"S"_s)
        weighItem();
    const double qtde = shell::ParseFloatText(QtdeProdutos->text());
    const double saldo = p.numberOf(u"SALDO"_s);
    const QString kind = texts.tipoproduto;
    if (qtde > saldo && !cfg_.estoqueNegativo && pos::isStockedKind(kind)) {
        ui::ShowMessageBox(shell::currentNickname() + pos::stockRefusal(qtde, saldo, false), u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        refocus(QtdeProdutos);
        ui::quietAbort();
    }
    if (const QString alert = pos::belowMinimumAlert(kind, p.numberOf(u"MINIMO"_s), saldo, false);
        !alert.isEmpty() && !cfg_.alertaSaldoNegativo)
        ui::ShowMessageBox(shell::currentNickname() + alert, u"Atenção"_s, u"OK"_s, 0, ui::clRed);
    // The rate and the price.
    const double icms = p.field(p.fieldIndex(u"ICMSTRIBUTO"_s)).isNull()
                            ? 0
                            : icmsRate(p.numberOf(u"ICMSTRIBUTO"_s), p.numberOf(u"REDUCAOTRIBUTO"_s));
    const double preco = shell::TruncateToDecimals(p.numberOf(u"PRECOVENDA"_s));
    // The sale, then the line.
    // On the delivery page the order shown takes the item; a new one is made without it.
    // The sale shown, when it is the table's, is not read again before the line.
    bool shown = false;
    // The table read beside the product is the focused one's only while the focus stayed on it.
    if (mesaFocada_ != focused) {
        table.clear();
        shownBefore.reset();
    }
    const QString saleOfTableRead = table.value(u"numerovenda"_s);
    const QString numero = onDeliveryPage() && !deliveryShown().isEmpty() ? deliveryShown() : CriaVenda(&table, &shown);
    db::Query& d = db_.VendaDet;
    const QString garcom = DbGarcomProduto->isVisible() ? DbGarcomProduto->currentText() : QString();
    // The waiter's own percentage for the company, before one kept without a company.
    const double comissao = garcom.isEmpty() ? 0 : pos::sellerPercent(hub_, garcom, empresa).value_or(0);
    d.events.beforeInsert = {};
    d.append();
    // The line's columns, found by name once for the dataset's columns.
    static thread_local ColumnPlaces places;
    const auto column = [&](size_t k, const QString& name) { return places.field(d, k, name); };
    column(0, u"EMPRESA"_s).setAsString(empresa);
    column(1, u"NUMERO"_s).setAsString(numero);
    column(2, u"DATA"_s).assign(db_.VendaX.fieldByName(u"DATA"_s));
    column(3, u"CODIGO"_s).setAsString(p.textOf(u"CODIGO"_s));
    column(4, u"CODIGOFORNECEDOR"_s).setAsString(texts.codigofornecedor);
    column(5, u"DESCRICAO"_s).setAsString(p.textOf(u"DESCRICAO"_s));
    column(6, u"UNIDADE"_s).setAsString(texts.unidade);
    // A note typed for the kitchen goes with the item.
    const QString note = EdObsCozinha->text().trimmed();
    column(7, u"DETALHADA"_s).setAsString(note.isEmpty() || !db_.settings().impressaoAutomatica
                                              ? p.textOf(u"DETALHADA"_s)
                                              : withKitchenNote(p.textOf(u"DESCRICAO"_s), note));
    column(8, u"ICMS"_s).setAsFloat(icms);
    column(9, u"QTDE"_s).setAsFloat(qtde);
    column(10, u"PRECOVENDA"_s).setAsFloat(preco);
    column(11, u"TOTAL"_s).setAsFloat(qtde * preco);
    column(12, u"SITTRIB"_s).setAsString(texts.tributaria);
    column(13, u"TIPO"_s).setAsString(db_.VendaX.textOf(u"TIPO"_s));
    column(14, u"VENDEDOR"_s).setAsString(garcom);
    column(15, u"COMISSAO"_s).setAsFloat(comissao);
    column(16, u"VLCOMISSAO"_s).setAsFloat(qtde * preco * comissao / 100);
    column(17, u"EMPRESABAIXA"_s).setAsString(texts.empresa);
    // The table's last order goes with the line, in its transaction.
    if (mesaFocada_ != u"BLC"_s && !onDeliveryPage() && !table.value(u"recno"_s).isEmpty()) {
        orderedAt = serverClockText(hub_);
        if (orderedAt.isEmpty())
            orderedAt = QDateTime::currentDateTime().toString(u"yyyy-MM-dd hh:mm:ss"_s);
        ordered = mesaFocada_;
        // The table's records made last, taken again while the table and the clock's second hold.
        static thread_local QString stampedRecno, stampedAt;
        static thread_local data::RowValues stampedKey, stampedSet;
        if (const QString recno = table.value(u"recno"_s); stampedKey.isEmpty() || stampedRecno != recno) {
            stampedKey = {{u"recno"_s, recno}};
            stampedRecno = recno;
        }
        if (stampedSet.isEmpty() || stampedAt != orderedAt) {
            stampedSet = {{u"ultimopedido"_s, orderedAt}, {u"situacao"_s, tableState::Busy}};
            stampedAt = orderedAt;
        }
        db_.withNextLine.push_back({.table = u"mesas"_s, .key = stampedKey, .set = stampedSet});
    }
    // The side read is taken once the line is laid out and before it is
    // committed (the server read it meanwhile), the line's writes going
    // with the commit all the same: no other session sees the line before
    // its commit, so that where the sale shown is the table's,
    // nothing of this screen was committed before it and it holds the sale
    // and the map as they were before the line; where a sale was made or
    // taken over first, the sale is read again after the line all the same.
    // A write tried again keeps what was taken the first time.
    std::vector<QString> side;
    if (withTable)
        db_.beforeNextLineCommit = [this, &side, taken = false]() mutable {
            if (!std::exchange(taken, true))
                side = lineSideRead_.take();
        };
    db_.productHeld = true;
    try {
        d.post();
    } catch (...) {
        db_.withNextLine.clear();
        db_.beforeNextLineCommit = {};
        db_.productHeld = false;
        if (d.state() != db::DatasetState::Browse)
            d.cancel();
        throw;
    }
    db_.beforeNextLineCommit = {};
    const QString mapRead = side.empty() ? QString() : side.back();
    bool saleAsShown = side.size() == 2 && TRuzavirDb::showsSaleRead(shownBefore, side.front(), saleOfTableRead);
    const std::uint64_t posted = db_.lastLineRecno;
    const double moved = d.textOf(u"TIPO"_s) == lineType::Removed ? 0 : d.numberOf(u"TOTAL"_s);
    if (cfg_.garcomGeral && !garcom.isEmpty() && garcom != NomeVendedor->text()) {
        db_.VendaX.edit();
        db_.VendaX.fieldByName(u"VENDEDOR"_s).setAsString(garcom);
        db_.VendaX.post();
        writeTable(u"update mesas set garcom="_s + db::quote(garcom) + u" where mesa="_s + db::quote(mesaFocada_)
                   + u" and empresa="_s + db::quote(empresa));
        NomeVendedor->setText(garcom);
        shown = false;
    }
    // The sale shown as the server held it before the line: the line's own
    // move is all that changed it.
    saleAsShown = saleAsShown && shown && !onDeliveryPage() && table.value(u"numerovenda"_s) == numero;
    QtdeProdutos->setText(u"1"_s);
    MontaMesa(DbMesa, mapRead, ordered, orderedAt);
    if (onDeliveryPage())
        MontaDelivery(numero);
    if (saleAsShown)
        db_.showLineAdded(table, moved);
    else if (shown && !onDeliveryPage())
        db_.showTableSale(table);
    else
        db_.Scroll();
    db_.VendaDet.locate(u"RECNO"_s, {QString::number(posted)});
    DEntrada->clear();
    // The next quantity typed replaces the 1.
    QLineEdit* next = cfg_.focarMesa && DbMesa->isVisible() ? DbMesa : QtdeProdutos;
    next->setFocus();
    next->selectAll();
}

// The focused table's sale: its own, made when missing, the one of a
// pre-account made active again, an idle header taken over or a new number.
QString TRestaurante::CriaVenda(QHash<QString, QString>* known, bool* shown)
{
    if (onDeliveryPage())
        return CriaPedido();
    const QString mesa = mesaFocada_;
    if (shell::ParseIntegerText(mesa) == 0 && DbMesa->text().trimmed() != u"BLC"_s)
        refuse(u"defina a mesa !!!"_s, DbMesa);
    const QString empresa = company();
    QHash<QString, QString> read;
    QHash<QString, QString>& row = known ? *known : read;
    if (row.isEmpty())
        row = tableRow(mesa);
    QString numero = row.value(u"numerovenda"_s).trimmed();
    // The table's active sale already shown, its lines open: nothing to make or read.
    if (shown && !numero.isEmpty() && row.value(u"situacao"_s).left(1) != tableState::Bill && db_.VendaX.isOpen()
        && !db_.VendaX.isEmpty() && !editing(db_.VendaX) && db_.VendaDet.isOpen() && db_.VendaX.textOf(u"NUMERO"_s) == numero
        && db_.VendaX.textOf(u"EMPRESA"_s) == empresa) {
        *shown = true;
        showNumeroVenda(numero);
        return numero;
    }
    if (row.value(u"situacao"_s).left(1) == tableState::Bill
        && !reviveTable(mesa, row.value(u"empresa"_s), numero, changedInPreAccount(mesa))) {
        if (db_.VendaDet.state() != db::DatasetState::Browse)
            db_.VendaDet.cancel();
        ui::quietAbort();
    }
    const QString garcom = row.value(u"garcompadrao"_s).trimmed().isEmpty() ? NomeVendedor->text().trimmed()
                                                                             : row.value(u"garcompadrao"_s).trimmed();
    const QString cliente = NomeCliente->text().trimmed();
    if (numero.isEmpty()) {
        // The people of the table, when they must be told, before anything is written.
        if (auto r = RestaurantRules::header(db_.settings().pessoasOpcional, shell::ParseFloatText(DbPessoas->text()))) {
            ui::ShowMessageBox(r->text, r->title, u"ERRO"_s, 0, ui::clRed);
            refocus(DbPessoas);
            ui::quietAbort();
        }
        // The people typed go with the header.
        const std::optional<int> people = DbPessoas->text().trimmed().isEmpty()
                                              ? std::nullopt
                                              : std::optional<int>(int(shell::ParseIntegerText(DbPessoas->text())));
        numero = db_.saleOfTable(mesa, empresa, garcom, cliente, false, false, false, nullptr, people);
        if (numero.isEmpty())
            ui::quietAbort();
    } else {
        QString made;
        db_.CriaVendaPocket(garcom, mesa, cliente, empresa, made);
    }
    showNumeroVenda(numero);
    db_.Scroll();
    MontaVenda();
    return numero;
}

// ------------------------------------------------------------------ F4

void TRestaurante::ExcluirClick()
{
    db::Query& d = db_.VendaDet;
    if (!d.isOpen() || d.isEmpty())
        ui::quietAbort();
    if (const auto r = RestaurantRules::alreadyCancelled(d.textOf(u"TIPO"_s), d.textOf(u"DESCRICAO"_s)))
        refuse(r->text, DbMesa, r->kind, r->title);
    const double qtde = d.numberOf(u"QTDE"_s);
    if (qtde != 1) {
        LbCancelarDescricao->setText(d.textOf(u"DESCRICAO"_s));
        LbCancelarDescricao->setToolTip(d.textOf(u"RECNO"_s));
        EdCancelamentoQtde->setText(u"1"_s);
        showCentred(PnCancelar, EdCancelamentoQtde);
        return;
    }
    const LineQuestions ask{u"Atenção"_s, ui::clYellow};
    if (!askItemRemoval(ask, d.textOf(u"DESCRICAO"_s)))
        ui::quietAbort();
    if (!cfg_.excluirItem
        && !authorize(u"Senha para Excluir Ítem"_s, u"RuzavirExcluirItem"_s,
                      u"Exclusão do Ítem ["_s + d.textOf(u"DESCRICAO"_s) + u"] da Venda ["_s + d.textOf(u"NUMERO"_s) + u"]"_s))
        ui::quietAbort();
    // The line goes with its stock back, the header's total moved and its
    // cancellation recorded.
    const QString numero = d.textOf(u"NUMERO"_s), descricao = d.textOf(u"DESCRICAO"_s);
    cancelLine(d.textOf(u"RECNO"_s), qtde);
    hub_.auditLog().WriteAuditLog(u"Ruzavir"_s, u"Excluiu Ítem ["_s + descricao + u"] da Venda ["_s + numero + u"]"_s);
    if (db_.VendaDet.isEmpty() && askTableRelease(ask, plateOf(mesaFocada_)))
        LiberarMesa(mesaFocada_, numero);
    MontaMesa(DbMesa);
}

void TRestaurante::cancelLine(const QString& recno, double quantity, QWidget* field, const QString& kind)
{
    const db::Query& d = db_.VendaDet;
    const QString numero = d.textOf(u"NUMERO"_s);
    if (const auto why = cancellationRefusal(d.textOf(u"TIPO"_s), d.textOf(u"DESCRICAO"_s), d.numberOf(u"QTDE"_s), quantity))
        refuse(*why, field ? field : DbMesa, kind);
    CancelRequest rq;
    // A table in pre-account goes back to active with the cancellation, as
    // one taking an item does: its service line goes, charged again on what
    // is left by the next pre-account.
    if (countsIn(LineSum::ServiceBase, d.textOf(u"CODIGO"_s), d.textOf(u"TIPO"_s))) {
        const QHash<QString, QString> row = tableRow(mesaFocada_);
        if (row.value(u"situacao"_s).left(1) == tableState::Bill) {
            data::DocumentRecord revival = saleRecord(numero, company());
            if (!layOutRevival(revival, mesaFocada_, row.value(u"empresa"_s), numero, changedInPreAccount(mesaFocada_)))
                ui::quietAbort();
            rq.alsoChanges = std::move(revival.changes);
        }
    }
    rq.recno = recno;
    rq.quantity = quantity;
    rq.mesaLabel = mesaFocada_ + u" - "_s + NumeroVenda->text();
    rq.topLines = cfg_.linhasTopo;
    rq.footerLines = cfg_.linhasRodape;
    QString error;
    if (!cancelItem(db_, rq, &error))
        refuse(error, field ? field : DbMesa, kind);
    const bool summed = db_.SomaTotal(numero);
    db_.Scroll();
    // The line is cancelled: the cashier is told of the total, and the screen goes on.
    if (!summed)
        ui::ShowMessageBox(shell::withNickname(db_.totalNotWritten(numero)), u"Atenção"_s, u"ERRO"_s, 0, ui::clRed);
}

void TRestaurante::BtCancelarSigaClick()
{
    db::Query& d = db_.VendaDet;
    const QString recno = LbCancelarDescricao->toolTip();
    if (recno.isEmpty() || !d.isOpen() || !d.locate(u"RECNO"_s, {recno}))
        ui::quietAbort();
    // A quantity above the line's, refused, shows the line's in its place.
    const double q = d.numberOf(u"QTDE"_s), c = shell::ParseFloatText(EdCancelamentoQtde->text());
    if (q < c)
        EdCancelamentoQtde->setText(shell::FormatGeneral(q));
    cancelLine(recno, c, EdCancelamentoQtde, u"OK"_s);
    PnCancelar->hide();
    MontaMesa(DbMesa);
    DbMesa->setFocus();
}

// ------------------------------------------------------------------ leaving a field

void TRestaurante::CorSaida(QWidget* sender)
{
    if (!sender || DescontoExit(sender) || paymentDiscountExit(sender) || ValorPagoDelivery1Exit(sender))
        return;
    if (sender == QtdeProdutos) {
        const double q = shell::ParseFloatText(QtdeProdutos->text());
        if (q < 0)
            refuse(u"Não são permitidos valores negativos !!!"_s, QtdeProdutos, u"OK"_s);
        if (q <= 0)
            refuse(u"quantidade errada !!!"_s, QtdeProdutos, u"OK"_s);
    }
    if (sender == EdRepique) {
        if (PnForma->isVisible())
            EdRepiqueExit();
        return;
    }
    if (sender == EdMesaPreconta || sender == DbOcupantes) {
        if (PnPreConta->isVisible())
            EdMesaPrecontaExit(sender == EdMesaPreconta);
        return;
    }
    if (sender == EdMesaPagamento) {
        if (PnForma->isVisible())
            EdMesaPagamentoExit();
        return;
    }
    if (mesaPagamentoMarker == -1)
        return;
    if (sender == DbPessoas && db_.VendaX.isOpen() && !db_.VendaX.isEmpty() && !DbPessoas->text().trimmed().isEmpty()) {
        db_.VendaX.edit();
        db_.VendaX.fieldByName(u"FRETE"_s).setAsFloat(double(shell::ParseIntegerText(DbPessoas->text())));
        db_.VendaX.post();
    }
    if (sender == DbMesa && !DbMesa->text().trimmed().isEmpty() && !DbMesa->isReadOnly()) {
        QString mesa = DbMesa->text().trimmed();
        if (mesa != u"BLC"_s)
            mesa = tableKey(mesa);
        DbMesa->setText(mesa);
        shownTable(mesa, DbMesa);
        focusTable(mesa);
        db_.Scroll();
        // The waiter is known, or asked, before the first item is typed.
        if (!PnPreConta->isVisible() && !PnForma->isVisible() && !takeDefaultWaiter()) {
            waiterForTable_ = true;
            VendedorClick();
        }
        return;
    }
    if (sender == Forma1 && PnForma->isVisible())
        proposeSlot(1);
    // Any field of the screen leaves through here: only a payment slot's
    // value box is a slot.
    auto* valueBox = qobject_cast<QLineEdit*>(sender);
    const int slot = valueBox ? int(ValorPagamento.indexOf(valueBox)) : -1;
    if (slot == 0 && PnForma->isVisible())
        Forma1->setFocus();
    else if (slot >= 1 && slot <= 10 && PnForma->isVisible() && shell::ParseFloatText(ValorPagamento[slot]->text()) > 0)
        proposeSlot(slot + 1);
    if (sender == EdDescontoPreConta && PnPreConta->isVisible() && checkPreAccountDiscount(*EdDescontoPreConta, false))
        EdDescontoReal->setFocus();
}

// Slot k+1 of the payment proposes what the slots before it and the tip leave of the total.
void TRestaurante::proposeSlot(int k)
{
    if (mesaPagamentoMarker == -1 || k >= 12)
        return;
    double paid = 0;
    for (int i = 0; i < k; ++i)
        paid += shell::ParseFloatText(ValorPagamento[i]->text());
    const double total = db_.VendaX.isOpen() ? db_.VendaX.numberOf(u"TOTAL"_s) : 0;
    double next = std::max(total - paid - shell::ParseFloatText(EdRepique->text()), 0.0);
    if (next < 0.001)
        next = 0;
    ValorPagamento[k]->setText(shell::FormatNumberText(next, 2));
    if (CfBalcao.isOpen() && !CfBalcao.isEmpty()) {
        CfBalcao.edit();
        for (int i = 0; i <= k; ++i)
            CfBalcao.fieldByName(u"PAGAMENTO"_s + QString::number(i + 1)).setAsFloat(shell::ParseFloatText(ValorPagamento[i]->text()));
        CfBalcao.post();
    }
}

} // namespace restaurant::internal
