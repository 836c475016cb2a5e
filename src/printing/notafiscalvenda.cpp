// The goods-invoice complement screen: what the document lacks for its
// invoice (number, nature, dates, tax box, carrier, packages, notes), then
// the print: every check and question first, one transaction for the
// number and its posting, the work data and the layout for the launcher.
#include "printing/notafiscalvenda.h"
#include "data/posting.h"
#include "data/genericodb.h"
#include "data/ledger.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/report/formpage.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "printing/api/notafiscalvenda.h"
#include "printing/api/preview.h"
#include "shell/cfg.h"
#include "shell/components/calculadora.h"
#include "shell/components/registerframe.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include "shell/hub/schemaengine.h"
#include "shell/hub/printers.h"
#include "shell/hub/rights.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include "shell/routines/invoicenumber.h"
#include "shell/routines/text.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

namespace printing::internal {

namespace {

// Runs the goods-invoice dialog from opening to posted number. MostrarNotaFiscal fills the fields
// from the source document, the dadosnf row and the opening's figures; value and setValue then
// give one access by column name to them. PreviewFiscalClick checks, asks, writes the impnf work
// row and hands the prepared pages to the preview or printer. The number is posted later by
// spendInvoiceNumber, from a callback, so the facts it needs travel in a copied InvoiceNumbering.
// Column names in these lists are lower case because they are compared that way.
const QStringList kMoneyColumns{QStringLiteral("baseicms"),      QStringLiteral("valoricms"),     QStringLiteral("baseicmssubs"),
                                QStringLiteral("valoricmssubs"), QStringLiteral("valorprodutos"), QStringLiteral("valorfrete"),
                                QStringLiteral("valorseguro"),   QStringLiteral("outrasdespesas"), QStringLiteral("valoripi"),
                                QStringLiteral("valortotal")};
// The captions of those boxes, in their order.
const char* const kMoneyCaptions[] = {"Base do Icms",    "Valor do Icms", "Base Cálculo Icms Subst.", "Valor Icms Substituição",
                                      "Valor Produtos", "Valor do Frete", "Valor Seguro", "Outras Despesas", "Valor IPI",
                                      "Total da Nota"};
const QStringList kCarrierColumns{QStringLiteral("transnome"),    QStringLiteral("frete"),        QStringLiteral("placa"),
                                  QStringLiteral("uf1"),          QStringLiteral("transcgc"),     QStringLiteral("transend"),
                                  QStringLiteral("transmun"),     QStringLiteral("transinsc"),    QStringLiteral("uf2"),
                                  QStringLiteral("transqtde"),    QStringLiteral("transespecie"), QStringLiteral("transmarca"),
                                  QStringLiteral("transnumero"),  QStringLiteral("transpesobruto"), QStringLiteral("transpesoliquido")};
// Columns named here are shown as dd/mm/yy and stored in ISO form; loadDadosNf and postDadosNf
// both ask this list, so a date column left out would be handled as plain text.
const QStringList kDateColumns{QStringLiteral("emissao"), QStringLiteral("dataes")};
// The transport box's figures its caller counts from the document (the
// volumes and their weights): each invoice's own, as its amounts are.
const QStringList kCountedCarrierColumns{QStringLiteral("transqtde"), QStringLiteral("transpesobruto"),
                                         QStringLiteral("transpesoliquido")};

QString invoiceNickname(shell::HubContext& hub) { return shell::cfg::get(hub.settings, shell::cfg::ApelidoUsuario); }

// A date as the screen shows it ("dd/mm/yy"), and back.
QString invoiceShownDate(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yy")) : QString(); }

QDate invoiceTypedDate(const QString& typed)
{
    const QString t = typed.trimmed();
    for (const QString& format : {QStringLiteral("dd/MM/yy"), QStringLiteral("dd/MM/yyyy")}) {
        QDate d = QDate::fromString(t, format);
        if (d.isValid()) {
            // Qt places a two-digit year in the 1900s. Years below 1950 are moved on a century:
            // 05/03/24 is read as 1924 and becomes 2024, while 05/03/75 stays 1975. The format's
            // length of 8 marks the short form, so a year typed in full as 1924 is kept.
            if (format.size() == 8 && d.year() < 1950)
                d = d.addYears(100);
            return d;
        }
    }
    return {};
}

} // namespace

TNotaFiscalVenda::TNotaFiscalVenda(shell::HubContext& hub, QWidget* parent) : QDialog(parent), hub_(hub)
{
    setObjectName(QStringLiteral("TNotaFiscalVenda"));
    setWindowTitle(QStringLiteral("Dados Complementares da Nota Fiscal"));
    // The dialog deletes itself when closed, which is why registerNotaFiscalVenda can create it
    // and keep no pointer.
    setAttribute(Qt::WA_DeleteOnClose);
    buildScreen();
}

TNotaFiscalVenda::~TNotaFiscalVenda()
{
    // A preview over the screen goes with it and must not close it then.
    for (QDialog* preview : openPreviews())
        disconnect(preview, nullptr, this, nullptr);
}

// Creates a field on the main panel and registers it under its lower-case column name, the key
// value and setValue search by. Object names changed afterwards do not touch that key. The event
// filter gives the field its Enter key and its check on leaving.
QLineEdit* TNotaFiscalVenda::bound(const QString& column, int width)
{
    QLineEdit* e = ui::edit(PnFiscal, column, width);
    edits_.insert(column.toLower(), e);
    e->installEventFilter(this);
    return e;
}

// Creates the widgets, registers the column fields in edits_, lays them out and connects the
// buttons. No data is read here; MostrarNotaFiscal does that. A column field not registered in
// edits_ would show one text while value kept answering from dadosnf_.
void TNotaFiscalVenda::buildScreen()
{
    using namespace ui::layout;
    PnFiscal = ui::panel(this, QStringLiteral("PnFiscal"));
    CkEntrada = new QCheckBox(QStringLiteral("Nota de Entrada"), PnFiscal);
    CkEntrada->setObjectName(QStringLiteral("CkEntrada"));
    CkSaida = new QCheckBox(QStringLiteral("Nota de Saída"), PnFiscal);
    CkSaida->setObjectName(QStringLiteral("CkSaida"));
    CkImprimeLivre = new QCheckBox(QStringLiteral("Imprima na Nota o Campo Livre da Movimentação"), PnFiscal);
    CkImprimeLivre->setObjectName(QStringLiteral("CkImprimeLivre"));
    CkInverta = new QCheckBox(QStringLiteral("Inverta Icms com Icms Substituição"), PnFiscal);
    CkInverta->setObjectName(QStringLiteral("CkInverta"));
    EdNumero = ui::edit(PnFiscal, QStringLiteral("EdNumero"), 90);
    Emissao = bound(QStringLiteral("Emissao"), 80);
    Emissao->setObjectName(QStringLiteral("DBEdit38"));
    DataES = bound(QStringLiteral("DataES"), 80);
    HoraES = bound(QStringLiteral("HoraES"), 60);
    HoraES->setObjectName(QStringLiteral("DBEdit2"));
    HoraES->setMaxLength(5);
    EdCFOP = bound(QStringLiteral("CFOP"), 60);
    EdCFOP->setObjectName(QStringLiteral("EdCFOP"));
    EdNatureza = ui::combo(PnFiscal, QStringLiteral("EdNatureza"));
    EdNatureza->setEditable(true);
    EdIss = ui::edit(PnFiscal, QStringLiteral("EdIss"), 60);
    LbCfop = ui::label(PnFiscal, QStringLiteral("LbCfop"), QStringLiteral("Natureza da Operação"));
    LbCfop->setToolTip(QStringLiteral("Click aqui para Editar a Tabela de Indicação"));
    LbCfop->installEventFilter(this);
    EdNatureza->installEventFilter(this);
    // In an editable combo the inner line edit takes the focus and the keys, so it is filtered
    // along with the combo itself.
    EdNatureza->lineEdit()->installEventFilter(this);
    for (QLineEdit* e : {EdNumero, EdIss})
        e->installEventFilter(this);

    QFrame* taxes = ui::panel(PnFiscal, QStringLiteral("GbImposto"));
    // Index i means the same box in kMoneyColumns, kMoneyCaptions and this array, so the three
    // must keep one order; 4 is the products and 9 the invoice total.
    QLineEdit* money[10];
    for (int i = 0; i < 10; ++i) {
        money[i] = ui::edit(taxes, kMoneyColumns[i], 95);
        edits_.insert(kMoneyColumns[i], money[i]);
        money[i]->setAlignment(Qt::AlignRight);
        money[i]->installEventFilter(this);
    }
    money[0]->setObjectName(QStringLiteral("BIcms"));
    // The products and the invoice total are skipped by Tab; the products grey.
    money[4]->setReadOnly(true);
    money[4]->setFocusPolicy(Qt::ClickFocus);
    money[4]->setStyleSheet(QStringLiteral("background-color: #C0C0C0"));
    money[9]->setFocusPolicy(Qt::ClickFocus);
    auto cap = [&](int i) { return ui::captioned(taxes, QStringLiteral("Cap") + kMoneyColumns[i], QString::fromUtf8(kMoneyCaptions[i]), money[i]).panel; };
    Grid{Margins{2, 2, 2, 2}, cap(0), cap(1), cap(2), cap(3), cap(4), br, cap(5), cap(6), cap(7), cap(8), cap(9)}.attachTo(taxes);

    QFrame* carrier = ui::panel(PnFiscal, QStringLiteral("GbTransportador"));
    DbgTransportadora = ui::combo(carrier, QStringLiteral("DbgTransportadora"));
    DbgTransportadora->setEditable(true);
    DbgTransportadora->installEventFilter(this);
    DbgTransportadora->lineEdit()->installEventFilter(this);
    static const char* carrierCaptions[] = {"Placa", "UF", "CNPJ / CPF", "Endereço", "Município", "UF", "Insc. Estadual", "Quantidade",
                                            "Espécie", "Marca", "Número", "Peso Bruto", "Peso Líquido"};
    // Captions and columns pair by position. uf1 sits beside the plate and uf2 beside the
    // municipality, and lower-casing the names gives the keys used by kCarrierColumns.
    static const char* carrierColumns[] = {"Placa", "UF1", "TransCGC", "TransEnd", "TransMun", "UF2", "TransInsc", "TransQtde",
                                           "TransEspecie", "TransMarca", "TransNumero", "TransPesoBruto", "TransPesoLiquido"};
    QWidget* c[13];
    for (int i = 0; i < 13; ++i) {
        QLineEdit* e = ui::edit(carrier, QLatin1String(carrierColumns[i]));
        edits_.insert(QString::fromLatin1(carrierColumns[i]).toLower(), e);
        e->installEventFilter(this);
        c[i] = ui::captioned(carrier, QStringLiteral("Cap") + QLatin1String(carrierColumns[i]), QString::fromUtf8(carrierCaptions[i]), e).panel;
    }
    edits_.value(QStringLiteral("uf1"))->setMaxLength(2);
    edits_.value(QStringLiteral("uf2"))->setMaxLength(2);
    RdEmitente = new QRadioButton(QStringLiteral("1) Emitente"), carrier);
    RdEmitente->setObjectName(QStringLiteral("RdEmitente"));
    RdDestinatario = new QRadioButton(QStringLiteral("2) Destinatário"), carrier);
    RdDestinatario->setObjectName(QStringLiteral("RdDestinatario"));
    // The freight code lives in this field; the two radio buttons only write 1 or 2 into it and
    // are set back from it by setValue.
    QLineEdit* frete = ui::edit(carrier, QStringLiteral("Frete"), 25);
    edits_.insert(QStringLiteral("frete"), frete);
    frete->installEventFilter(this);
    Grid{Margins{2, 2, 2, 2},
         ui::captioned(carrier, QStringLiteral("CapTransNome"), QStringLiteral("Nome / Razão Social"), DbgTransportadora).panel,
         c[0], c[1], c[2], br, c[3], c[4], c[5], c[6], br, c[7], c[8], c[9], c[10], br, c[11], c[12],
         ui::captioned(carrier, QStringLiteral("CapFrete"), QStringLiteral("  Frete por Conta"), frete).panel, RdEmitente, RdDestinatario}
        .attachTo(carrier);

    QFrame* notes = ui::panel(PnFiscal, QStringLiteral("GbInformacoes"));
    QWidget* o[6];
    for (int i = 0; i < 6; ++i) {
        QLineEdit* e = ui::edit(notes, QStringLiteral("Obs%1").arg(i + 1));
        e->setMaxLength(50);
        edits_.insert(QStringLiteral("obs%1").arg(i + 1), e);
        e->installEventFilter(this);
        o[i] = ui::captioned(notes, QStringLiteral("CapObs%1").arg(i + 1), QStringLiteral("Obs %1").arg(i + 1), e).panel;
    }
    edits_.value(QStringLiteral("obs6"))->setObjectName(QStringLiteral("EdObs6"));
    Grid{Margins{2, 2, 2, 2}, o[0], o[1], o[2], br, o[3], o[4], o[5]}.attachTo(notes);

    PreviewFiscal = ui::button(PnFiscal, QStringLiteral("PreviewFiscal"), QStringLiteral("Previe&w"));
    PreviewFiscal->setToolTip(QStringLiteral("Preview de Nota Fiscal"));
    ImprimirFiscal = ui::button(PnFiscal, QStringLiteral("ImprimirFiscal"), QStringLiteral("&Print"));
    ImprimirFiscal->setToolTip(QStringLiteral("Imprimir Nota Fiscal"));
    Calcular = ui::button(PnFiscal, QStringLiteral("Calcular"), QStringLiteral("&Total"));
    Calcular->setToolTip(QStringLiteral("Calculadora"));
    SaidaFiscal = ui::button(PnFiscal, QStringLiteral("SaidaFiscal"), QStringLiteral("Esc"));
    SaidaFiscal->setToolTip(QStringLiteral("Saída "));
    Obs = ui::button(PnFiscal, QStringLiteral("Obs"), QStringLiteral("Observação"));
    Obs->setToolTip(QStringLiteral("Observações no Topo da Nota"));
    Caminhao = ui::button(PnFiscal, QStringLiteral("Caminhao"), QStringLiteral("Transportadora"));
    Caminhao->setToolTip(QStringLiteral("Tabela de Transportadora"));

    Column{Margins{4, 4, 4, 4},
           Row{CkSaida, CkEntrada, Stretch{}, ui::label(PnFiscal, QStringLiteral("LbNumero"), QStringLiteral("Número ")), EdNumero},
           Row{ui::captioned(PnFiscal, QStringLiteral("CapEmissao"), QStringLiteral("Emissão"), Emissao).panel,
               ui::captioned(PnFiscal, QStringLiteral("CapDataES"), QStringLiteral("Data Ent / Saída"), DataES).panel,
               ui::captioned(PnFiscal, QStringLiteral("CapHoraES"), QStringLiteral("Hora Ent / Saída"), HoraES).panel,
               ui::captioned(PnFiscal, QStringLiteral("CapCFOP"), QStringLiteral("CFOP"), EdCFOP).panel,
               Column{LbCfop, EdNatureza}, ui::captioned(PnFiscal, QStringLiteral("CapIss"), QStringLiteral("% ISS"), EdIss).panel},
           Row{CkImprimeLivre, CkInverta, Stretch{}},
           ui::captioned(PnFiscal, QStringLiteral("GbCalculo"), QStringLiteral(" Cálculo do Imposto "), taxes).panel,
           ui::captioned(PnFiscal, QStringLiteral("GbTransp"), QStringLiteral(" Transportador "), carrier).panel,
           ui::captioned(PnFiscal, QStringLiteral("GbInfo"), QStringLiteral(" Insformações Complementares "), notes).panel,
           Row{PreviewFiscal, ImprimirFiscal, Calcular, Obs, Caminhao, Stretch{}, SaidaFiscal}}
        .attachTo(PnFiscal);

    // The six notes of the top of the form, in a panel of their own.
    PnObservacao = ui::panel(this, QStringLiteral("PnObservacao"));
    PnObservacao->setFrameShape(QFrame::Box);
    QWidget* top[6];
    for (int i = 0; i < 6; ++i) {
        QLineEdit* e = ui::edit(PnObservacao, QStringLiteral("Obsx%1").arg(i + 1), 420);
        e->setMaxLength(150);
        // Keys obs1cab to obs6cab keep the notes at the top of the form apart from obs1 to obs6,
        // the notes of the main panel; both sets go to impnf.
        edits_.insert(QStringLiteral("obs%1cab").arg(i + 1), e);
        e->installEventFilter(this);
        top[i] = e;
    }
    top[5]->setObjectName(QStringLiteral("DBEdit15"));
    SaidaObservacao = ui::button(PnObservacao, QStringLiteral("SaidaObservacao"), QStringLiteral("Esc"));
    Column{Margins{4, 4, 4, 4}, ui::label(PnObservacao, QStringLiteral("LbObservacao"), QStringLiteral("Observações do Topo da Nota")),
           top[0], top[1], top[2], top[3], top[4], top[5], Row{Stretch{}, SaidaObservacao}}
        .attachTo(PnObservacao);
    PnObservacao->hide();

    // clicked comes from the user or from click(), never from setChecked, so these handlers can
    // set both boxes without calling each other. Setting the box just clicked to checked keeps a
    // second click from leaving neither direction marked.
    connect(CkEntrada, &QCheckBox::clicked, this, [this] {
        setValue(QStringLiteral("saida"), QStringLiteral("F"));
        setValue(QStringLiteral("entrada"), QStringLiteral("T"));
        CkEntrada->setChecked(true);
        CkSaida->setChecked(false);
    });
    connect(CkSaida, &QCheckBox::clicked, this, [this] {
        setValue(QStringLiteral("saida"), QStringLiteral("T"));
        setValue(QStringLiteral("entrada"), QStringLiteral("F"));
        CkSaida->setChecked(true);
        CkEntrada->setChecked(false);
    });
    connect(RdEmitente, &QRadioButton::clicked, this, [this] { setValue(QStringLiteral("frete"), QStringLiteral("1")); });
    connect(RdDestinatario, &QRadioButton::clicked, this, [this] { setValue(QStringLiteral("frete"), QStringLiteral("2")); });
    connect(PreviewFiscal, &QPushButton::clicked, this, [this] { PreviewFiscalClick(true); });
    connect(ImprimirFiscal, &QPushButton::clicked, this, [this] { PreviewFiscalClick(false); });
    connect(Calcular, &QPushButton::clicked, this, [this] { shell::ShowCalculator(hub_, QStringLiteral("N")); });
    connect(SaidaFiscal, &QPushButton::clicked, this, &QDialog::close);
    connect(Obs, &QPushButton::clicked, this, [this] {
        PnObservacao->adjustSize();
        PnObservacao->move((width() - PnObservacao->width()) / 2, (height() - PnObservacao->height()) / 2);
        PnObservacao->show();
        PnObservacao->raise();
        edits_.value(QStringLiteral("obs1cab"))->setFocus();
    });
    connect(SaidaObservacao, &QPushButton::clicked, this, [this] {
        PnObservacao->hide();
        edits_.value(QStringLiteral("baseicms"))->setFocus();
    });
    connect(Caminhao, &QPushButton::clicked, this, [this] {
        shell::Screens::open(shell::ScreenRequest{hub_, lookup::screens::EditarTransportadora, {}, this});
    });
    // activated fires only on a choice made by the user, so filling the lists in MostrarNotaFiscal
    // runs neither handler.
    connect(EdNatureza, &QComboBox::activated, this, [this] { EdNaturezaExit(); });
    connect(DbgTransportadora, &QComboBox::activated, this, [this] { DbgTransportadoraExit(); });
}

// Answers with what the user sees where a widget holds the column, and with dadosnf_ for the rest,
// such as saida and entrada. An unknown column gives an empty text.
QString TNotaFiscalVenda::value(const QString& column) const
{
    const QString c = column.toLower();
    if (QLineEdit* e = edits_.value(c))
        return e->text();
    if (c == QStringLiteral("natureza"))
        return EdNatureza->currentText();
    if (c == QStringLiteral("transnome"))
        return DbgTransportadora->currentText();
    return dadosnf_.value(c);
}

// The mirror of value: a column with a widget is written to the widget alone, so its copy in
// dadosnf_ may be out of date. Read through value, not from the map.
void TNotaFiscalVenda::setValue(const QString& column, const QString& text)
{
    const QString c = column.toLower();
    if (QLineEdit* e = edits_.value(c)) {
        e->setText(text);
        if (c == QStringLiteral("frete")) {
            RdEmitente->setChecked(text == QStringLiteral("1"));
            RdDestinatario->setChecked(text == QStringLiteral("2"));
        }
    } else if (c == QStringLiteral("natureza"))
        EdNatureza->setEditText(text);
    else if (c == QStringLiteral("transnome"))
        DbgTransportadora->setEditText(text);
    else
        dadosnf_.insert(c, text);
}

// Shows the one row dadosnf keeps between invoices. A table without rows gets one first, with
// freight code 1, since postDadosNf only updates. If the table cannot be read, the screen keeps
// what it had and nothing is cleared.
void TNotaFiscalVenda::loadDadosNf()
{
    db::Query q(&hub_.ZivaraLocal);
    if (!q.open(QStringLiteral("select * from dadosnf limit 1")))
        return;
    if (q.isEmpty()) {
        hub_.sql().ExecLocalSql(QStringLiteral("insert into dadosnf (Frete) values ('1')"));
        q.open(QStringLiteral("select * from dadosnf limit 1"));
    }
    dadosnf_.clear();
    for (int i = 0; i < q.fieldCount(); ++i) {
        const QString c = q.fieldDef(i).name.toLower();
        // Null becomes an empty text. Dates and amounts are put in the form the fields are typed
        // in, so invoiceTypedDate and ParseTypedAmount can read them back.
        QString v = q.field(i).isNull() ? QString() : q.field(i).asString();
        if (kDateColumns.contains(c))
            v = invoiceShownDate(q.field(i).asDate());
        else if (kMoneyColumns.contains(c))
            v = shell::FormatNumberText(q.field(i).asFloat(), 2);
        // The map is filled even for columns with a widget, because postDadosNf takes its list of
        // columns from these keys.
        dadosnf_.insert(c, v);
        setValue(c, v);
    }
    // The amounts, volumes and weights are the invoice's own: what its
    // caller left for it is taken once, and the next invoice starts from
    // its own.
    QStringList cleared;
    // The screen already holds the values, so the row can be reset; only columns the table has are
    // named, as one unknown column would fail the whole update.
    for (const QString& c : kMoneyColumns)
        if (dadosnf_.contains(c))
            cleared << c + QStringLiteral("=0");
    for (const QString& c : kCountedCarrierColumns)
        if (dadosnf_.contains(c))
            cleared << c + QStringLiteral("=null");
    if (!cleared.isEmpty())
        hub_.sql().ExecLocalSql(QStringLiteral("update dadosnf set ") + cleared.join(QLatin1Char(',')));
}

// Writes the screen back to the dadosnf row as one update and reports whether it worked; with
// nothing to write it succeeds. Notes, dates and carrier texts carry over to the next invoice,
// while a date that cannot be read is stored as null. MostrarNotaFiscal calls it after filling the
// screen and PreviewFiscalClick before printing.
bool TNotaFiscalVenda::postDadosNf()
{
    QStringList sets;
    QSet<QString> columns(dadosnf_.keyBegin(), dadosnf_.keyEnd());
    for (const QString& c : columns) {
        const QString v = value(c);
        QString sql;
        if (kDateColumns.contains(c)) {
            const QDate d = invoiceTypedDate(v);
            sql = d.isValid() ? db::quote(d.toString(Qt::ISODate)) : QStringLiteral("null");
        } else if (kMoneyColumns.contains(c) || kCountedCarrierColumns.contains(c))
            continue;  // the invoice's own, never handed to the next
        else if (c == QStringLiteral("numeronotafiscal") || c.startsWith(QStringLiteral("per")) || c.startsWith(QStringLiteral("valor")))
            continue;  // not edited here
        else
            sql = db::quote(c == QStringLiteral("uf1") || c == QStringLiteral("uf2") ? v.toUpper() : v);
        sets << c + QLatin1Char('=') + sql;
    }
    if (sets.isEmpty())
        return true;
    return hub_.sql().ExecLocalSql(QStringLiteral("update dadosnf set ") + sets.join(QLatin1Char(',')));
}

// Reads the source document into source_ and returns false both when the read fails and when no
// document is found. The two are told apart by sourceUnread_, filled only on failure:
// PreviewFiscalClick refuses to print then, while a missing document leaves source_ empty and does
// not stop it there.
bool TNotaFiscalVenda::loadSource()
{
    source_.clear();
    sourceUnread_.clear();
    db::Query q(&hub_.ZivaraRede);
    if (!hub_.sql().OpenQueryRetrying(q, hub_.ZivaraRede, sourceDocumentSql(opening_), false)) {
        sourceUnread_ = shell::TableUnread(sourceDocumentTable(opening_), q.lastErrorText(), false);
        return false;
    }
    if (q.isEmpty())
        return false;
    // Numbers as numbers and dates as dates: their texts as shown ("10,5",
    // "dd/mm/yy") would not read back.
    for (int i = 0; i < q.fieldCount(); ++i) {
        const db::Field f = q.field(i);
        QVariant v;
        if (!f.isNull()) {
            switch (f.kind()) {
            case db::FieldKind::Float: v = f.asFloat(); break;
            case db::FieldKind::Date:
            case db::FieldKind::DateTime: v = f.asDate(); break;
            default: v = f.asString();
            }
        }
        // Keys are upper case, so lookups elsewhere must be too. A null field is kept as an empty
        // QVariant, which reads as empty text, 0 or an invalid date.
        source_.insert(q.fieldDef(i).name.toUpper(), v);
    }
    return true;
}

// Fills the screen in layers, later ones overwriting earlier: the saved dadosnf row, the shop's
// notes, then figures from the source document and the opening. The lists come first because
// natureOfCfop searches EdNatureza. loadSource precedes the dates, totals and direction, which all
// read source_.
void TNotaFiscalVenda::MostrarNotaFiscal(const InvoiceOpening& opening, bool modal)
{
    opening_ = opening;
    // The rate handed in wins when it is not zero. Otherwise the shop's default is used, and where
    // that is zero or less, 5%.
    EdIss->setText(opening.issRate != 0 ? invoiceMoney(opening.issRate, shell::cfg::get(hub_.settings, shell::cfg::Decimais))
                                        : [&] {
                                              const double d = shell::ParseFloatText(shell::cfg::text(hub_.settings, shell::cfg::IssPadrao));
                                              return shell::FormatNumberText(d > 0 ? d : 5.0, shell::cfg::get(hub_.settings, shell::cfg::Decimais));
                                          }());
    // The natures and carriers.
    EdNatureza->clear();
    // Each item shows the description and carries the code as its data; natureOfCfop and the exit
    // handlers read the code from there.
    db::Query natures(&hub_.ZivaraRede);
    if (natures.open(QStringLiteral("select codigo,descricao from natureza order by descricao")))
        for (natures.first(); !natures.eof(); natures.next())
            EdNatureza->addItem(natures.field(1).asString(), natures.field(0).asString());
    DbgTransportadora->clear();
    db::Query carriers(&hub_.ZivaraRede);
    if (carriers.open(QStringLiteral("select nome from transpor order by nome")))
        for (carriers.first(); !carriers.eof(); carriers.next())
            DbgTransportadora->addItem(carriers.field(0).asString());
    loadSource();
    loadDadosNf();
    static const shell::cfg::Setting<shell::cfg::Type::Text> defaults[] = {shell::cfg::Obs1, shell::cfg::Obs2, shell::cfg::Obs3,
                                                                           shell::cfg::Obs4, shell::cfg::Obs5, shell::cfg::Obs6};
    for (int i = 0; i < 6; ++i) {
        const QString d = shell::cfg::text(hub_.settings, defaults[i]);
        // A configured note replaces the one saved from the last invoice; a blank setting leaves
        // the saved one.
        if (!d.trimmed().isEmpty())
            setValue(QStringLiteral("obs%1").arg(i + 1), d);
    }
    EdNumero->setText(opening.proposed);
    // The document's own date is shown, or the working date when it has none. The entry or exit
    // date below takes only the document's, and stays empty without it.
    const QDate emissao = source_.value(QStringLiteral("EMISSAO")).toDate();
    setValue(QStringLiteral("emissao"),
             invoiceShownDate(emissao.isValid() ? emissao
                                                : QDate::fromString(shell::cfg::get(hub_.settings, shell::cfg::DataDisplay), QStringLiteral("dd/MM/yyyy"))));
    setValue(QStringLiteral("dataes"), invoiceShownDate(emissao));
    setValue(QStringLiteral("horaes"), QTime::currentTime().toString(QStringLiteral("HH:mm")));
    const int decimals = 2;
    auto amount = [&](double v) { return shell::FormatNumberText(v, decimals); };
    auto sourceNumber = [&](const char* column) { return source_.value(QLatin1String(column)).toDouble(); };
    setValue(QStringLiteral("valoripi"), amount(opening.valorIpi));
    // The services of a workshop's order wait in this workstation's work
    // table; a folder that never invoiced one has none yet.
    if (!hub_.sql().TableExists(hub_.Tmp, QStringLiteral("select * from servico limit 0,0")))
        hub_.schema().RebuildTable(QStringLiteral("tmp\\servico"), false);
    servicesWithIss_ = hub_.sql().SumField(QStringLiteral("servico"), QStringLiteral("total"), QStringLiteral("iss>0"), QStringLiteral("Tmp"));
    servicesWithoutIss_ = hub_.sql().SumField(QStringLiteral("servico"), QStringLiteral("total"), QStringLiteral("iss=0"), QStringLiteral("Tmp"));
    // A fuel opening keeps the products amount left in dadosnf. Any other takes it from the work
    // rows: servico for the origin Oficina Servico Produto, detalhe for the rest.
    if (!opening.fuel()) {
        const double products = opening.origin == QStringLiteral("Oficina Servico Produto")
                                    ? hub_.sql().SumField(QStringLiteral("servico"), QStringLiteral("total"), QString(), QStringLiteral("Tmp"))
                                    : hub_.sql().SumField(QStringLiteral("detalhe"), QStringLiteral("total"), QString(), QStringLiteral("Tmp"));
        setValue(QStringLiteral("valorprodutos"), amount(products));
        // This total stays only for a workshop opening; for the others openingTotal replaces it
        // further down.
        setValue(QStringLiteral("valortotal"), amount(sourceNumber("TOTAL")));
        // Without a CFOP handed in, or with one the table lacks, the CFOP and nature of the last
        // invoice stay as loaded.
        const int at = opening.cfop.isEmpty() ? -1 : natureOfCfop(opening.cfop);
        if (at >= 0) {
            setValue(QStringLiteral("cfop"), opening.cfop);
            setValue(QStringLiteral("natureza"), EdNatureza->itemText(at));
        }
    }
    if (value(QStringLiteral("frete")).isEmpty())
        setValue(QStringLiteral("frete"), QStringLiteral("1"));
    setValue(QStringLiteral("frete"), value(QStringLiteral("frete")));
    setValue(QStringLiteral("baseicms"), amount(opening.baseIcms));
    setValue(QStringLiteral("valoricms"), amount(opening.valorIcms));
    setValue(QStringLiteral("baseicmssubs"), amount(opening.baseIcmsSubs));
    setValue(QStringLiteral("valoricmssubs"), amount(opening.valorIcmsSubs));
    if (!opening.workshop()) {
        // The surcharge the total holds shows in the other expenses' box
        // where the caller left none there.
        if (shell::ParseTypedAmount(value(QStringLiteral("outrasdespesas"))) == 0 && sourceNumber("ACRESCIMOTOTAL") > 0)
            setValue(QStringLiteral("outrasdespesas"), amount(sourceNumber("ACRESCIMOTOTAL")));
        // Products of 100.00, substitution 5.00, IPI 2.00, no services, discount 10.00, surcharge
        // 3.00 and freight 8.00 give a total of 108.00. The products come from the box rather than
        // from a new sum, so a fuel opening's figure counts too.
        setValue(QStringLiteral("valortotal"),
                 amount(openingTotal(shell::ParseTypedAmount(value(QStringLiteral("valorprodutos"))), opening.valorIcmsSubs, opening.valorIpi,
                                     servicesWithIss_ + servicesWithoutIss_, sourceNumber("DESCONTOTOTAL"), sourceNumber("ACRESCIMOTOTAL"),
                                     sourceNumber("FRETE"))));
    }
    // The direction is kept as T and F in saida and entrada, which have no field of their own. The
    // check boxes are set separately below because setChecked does not run their clicked handlers.
    const bool exit = isExit(source_.value(QStringLiteral("TIPO")).toString(), opening.origin);
    setValue(QStringLiteral("saida"), exit ? QStringLiteral("T") : QStringLiteral("F"));
    setValue(QStringLiteral("entrada"), exit ? QStringLiteral("F") : QStringLiteral("T"));
    if (sourceNumber("FRETE") > 0)
        setValue(QStringLiteral("valorfrete"), amount(sourceNumber("FRETE")));
    postDadosNf();
    CkSaida->setChecked(exit);
    CkEntrada->setChecked(!exit);

    // Without the right the proposed number stands.
    const bool mayChange = hub_.rights().UserHasRight(QStringLiteral("alterarsequencianotafiscal"));
    EdNumero->setReadOnly(!mayChange);
    if (!mayChange)
        EdNumero->setStyleSheet(QStringLiteral("background-color: #C0C0C0"));
    // The window takes its size from the panel, so the panel is measured first and the centring
    // uses the new size.
    PnFiscal->adjustSize();
    PnFiscal->move(0, 0);
    resize(PnFiscal->width() + 5, PnFiscal->height() + 20);
    if (QScreen* s = QGuiApplication::primaryScreen())
        move((s->availableGeometry().width() - width()) / 2, (s->availableGeometry().height() - height()) / 2);
    EdCFOP->setFocus();
    if (mayChange)
        EdNumero->setFocus();
    // exec returns once the screen is closed, and the screen deletes itself on closing; no member
    // may be used after this point.
    if (modal)
        exec();
    else
        show();
}

// The text follows the user's nickname directly, so callers begin it with their own comma or full
// stop.
void TNotaFiscalVenda::refuse(const QString& text, const QString& kind)
{
    ui::ShowMessageBox(invoiceNickname(hub_) + text, QStringLiteral("Atenção"), kind, 0, ui::clRed);
}

// Runs when the emission or entry date is left. A valid date stays as typed. A blank field or one
// holding just the slashes is emptied silently; anything else is reported and then emptied, so no
// unreadable date stays in the field.
void TNotaFiscalVenda::DataValida(QLineEdit* edit)
{
    const QString typed = edit->text();
    if (invoiceTypedDate(typed).isValid())
        return;
    QString bare = typed;
    bare.remove(QLatin1Char(' '));
    if (!bare.isEmpty() && bare != QStringLiteral("//"))
        refuse(QStringLiteral(", Data Invalida !!!"), QStringLiteral("ERRO"));
    edit->clear();
}

// Finds the row of a CFOP in the nature list, or -1. A code matches as text or by its digits, so
// 5102 finds 5.102. Digits are compared only when some were typed, otherwise every code without
// digits would match. With two matches the first in the list, ordered by description, wins.
int TNotaFiscalVenda::natureOfCfop(const QString& cfop) const
{
    const QString typed = cfop.trimmed();
    const QString digits = shell::KeepDigits(typed);
    for (int i = 0; i < EdNatureza->count(); ++i) {
        const QString code = EdNatureza->itemData(i).toString().trimmed();
        if (code.compare(typed, Qt::CaseInsensitive) == 0 || (!digits.isEmpty() && shell::KeepDigits(code) == digits))
            return i;
    }
    return -1;
}

// Leaving the CFOP picks its nature and rewrites the code as the table spells it. An unknown code
// changes nothing. setCurrentIndex does not emit activated, so EdNaturezaExit is not run in turn.
void TNotaFiscalVenda::EdCFOPExit()
{
    const int at = natureOfCfop(EdCFOP->text());
    if (at < 0)
        return;
    EdNatureza->setCurrentIndex(at);
    EdCFOP->setText(EdNatureza->itemData(at).toString());
}

// Runs when a nature is chosen from the list. natureOnEntry_ holds the text the field had when the
// focus came in, and comparing with it tells a new choice from an unchanged one.
void TNotaFiscalVenda::EdNaturezaExit()
{
    // A nature passed through (Enter on what it showed) leaves the CFOP
    // typed as it stands; one chosen gives its code.
    if (EdNatureza->currentText().compare(natureOnEntry_, Qt::CaseInsensitive) == 0 && !EdCFOP->text().trimmed().isEmpty())
        return;
    // The match takes the whole text without regard to case. A nature that is not in the list
    // leaves the CFOP alone.
    const int at = EdNatureza->findText(EdNatureza->currentText(), Qt::MatchFixedString);
    if (at >= 0)
        EdCFOP->setText(EdNatureza->itemData(at).toString());
    // The chosen nature becomes the new starting point, so confirming it again does not overwrite
    // a CFOP typed meanwhile.
    natureOnEntry_ = EdNatureza->currentText();
}

// Copies the carrier's register into the box, both on a choice from the list and on leaving the
// name. A carrier not on file keeps what was typed; for one on file the register replaces the
// fields, blanks included. The state goes to uf2, while uf1, beside the plate, is left as it is.
void TNotaFiscalVenda::DbgTransportadoraExit()
{
    db::Query q(&hub_.ZivaraRede);
    if (!q.open(QStringLiteral("select * from transpor where Nome=") + db::quote(DbgTransportadora->currentText())) || q.isEmpty())
        return;
    setValue(QStringLiteral("transend"), q.textOf(QStringLiteral("ENDERECO")));
    setValue(QStringLiteral("transmun"), q.textOf(QStringLiteral("MUNICIPIO")));
    setValue(QStringLiteral("placa"), q.textOf(QStringLiteral("PLACA")));
    setValue(QStringLiteral("uf2"), q.textOf(QStringLiteral("UF")));
    setValue(QStringLiteral("transcgc"), q.textOf(QStringLiteral("CNPJ")));
    setValue(QStringLiteral("transinsc"), q.textOf(QStringLiteral("INSCRICAOESTADUAL")));
}

void TNotaFiscalVenda::LbCfopClick()
{
    if (!hub_.rights().UserHasRight(QStringLiteral("vernatureza"))) {
        ui::ShowMessageBox(invoiceNickname(hub_) + QStringLiteral(", você não tem Direito a ver a Tabela de Natureza de Operação !!!"),
                           QStringLiteral("Atenção  !!!"), QStringLiteral("OK"), 0, ui::clYellow);
        return;
    }
    shell::Screens::open(shell::ScreenRequest{hub_, lookup::screens::EditarNatureza, {}, this});
}

// Sees the events of the registered fields before they do, and a true result stops the event
// there. Enter is turned into a move to the next field, since left to QDialog it could press the
// default button. FocusOut is only observed and still reaches the field.
bool TNotaFiscalVenda::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease && watched == LbCfop) {
        LbCfopClick();
        return true;
    }
    // Leaving a field, by the mouse or by Enter, runs its check.
    auto leaving = [&] {
        if (watched == Emissao || watched == DataES)
            DataValida(static_cast<QLineEdit*>(watched));
        else if (watched == EdCFOP)
            EdCFOPExit();
        else if (watched == DbgTransportadora->lineEdit())
            DbgTransportadoraExit();
        else if (watched == edits_.value(QStringLiteral("obs6cab")))
            PnObservacao->hide();
    };
    // The starting nature is noted for EdNaturezaExit. Focus returning from the combo's own list
    // is not an entry: noting the text then could record the nature just picked, and the choice
    // would look unchanged.
    if (event->type() == QEvent::FocusIn && (watched == EdNatureza || watched == EdNatureza->lineEdit())
        && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
        natureOnEntry_ = EdNatureza->currentText();
    if (event->type() == QEvent::FocusOut)
        leaving();
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((watched == DbgTransportadora || watched == DbgTransportadora->lineEdit()) && key->key() == Qt::Key_Delete) {
            // Delete empties the carrier's name only.
            DbgTransportadora->setEditText(QString());
            postDadosNf();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            leaving();
            if (watched == edits_.value(QStringLiteral("obs6"))) {
                EdNumero->setFocus();
                return true;
            }
            focusNextChild();
            return true;
        }
        // With the notes panel open Escape closes only that panel. Passed on, the key would reach
        // keyPressEvent and close the whole screen.
        if (key->key() == Qt::Key_Escape && PnObservacao->isVisible()) {
            PnObservacao->hide();
            edits_.value(QStringLiteral("baseicms"))->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TNotaFiscalVenda::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

// ------------------------------------------------------------ the print

bool TNotaFiscalVenda::checkRegister()
{
    // Checks that the customer's register has every field the shop marked as required. Supplier
    // invoices, and shops with the check switched off, pass without a read.
    const QString tipo = source_.value(QStringLiteral("TIPO")).toString();
    const QString named = shell::cfg::get(hub_.settings, shell::cfg::NomeCliente);
    if (addressedToSupplier(tipo, named) || !shell::cfg::isOn(hub_, shell::cfg::networkOption::movnotafiscalclienteobrigatorio))
        return true;
    db::Query c(&hub_.ZivaraRede);
    const QString who = named.isEmpty() ? source_.value(QStringLiteral("CLIENTE")).toString() : named;
    // A register that cannot be read refuses nothing here; writeWorkData reads it again and stops
    // the print if that fails too.
    if (!c.open(QStringLiteral("select * from cliente where Fantasia=") + db::quote(who)))
        return true;
    // One row per required field: the option that demands it, the column tested and the words for
    // the message. The gaps are gathered over all rows, so the user sees them in one message.
    struct Need {
        shell::cfg::NetworkOption option;
        const char* column;
        const char* text;
    };
    const Need needs[] = {
        {shell::cfg::networkOption::clienterazaosocialobriga, "NOME", "(Razão Social)"},
        {shell::cfg::networkOption::clientecepobriga, "CEP", "(CEP)"},
        {shell::cfg::networkOption::clienteinscricaoestadualobriga, "INSCRICAOESTADUAL", "(Inscrição Estadual)"},
        {shell::cfg::networkOption::ClienteEnderecoObriga, "ENDERECO", "(Endereço)"},
        {shell::cfg::networkOption::ClienteBairroObriga, "BAIRRO", "(Bairro)"},
        {shell::cfg::networkOption::clientecidadeobriga, "CIDADE", "(Cidade)"},
        {shell::cfg::networkOption::clienteestadoobriga, "UF", "(UF)"},
        {shell::cfg::networkOption::clientetelefonecomercialobriga, "FONECOMERCIAL", "(Telefone Comercial/Fax)"},
    };
    QString missing;
    for (const Need& n : needs)
        if (shell::cfg::isOn(hub_, n.option) && c.textOf(QLatin1String(n.column)).trimmed().isEmpty())
            missing += QString::fromUtf8(n.text);
    if (missing.isEmpty())
        return true;
    refuse(QStringLiteral(". Falta preencher os seguintes campos no cadastro do cliente ") + missing + QStringLiteral(" !!!"),
           QStringLiteral("ERRO"));
    return false;
}

namespace {

// The document of the same company (or none) that already holds the number
// in sales or service orders, other than this one: its number, or empty.
QString numberHeldElsewhere(db::Connection& connection, const QString& nf, const QString& company, const QString& recno)
{
    // Used twice: PreviewFiscalClick asks about a repeat before printing, and spendInvoiceNumber
    // looks again inside its transaction. A single hit with this document's own recno is the
    // document itself, as on a reprint, and does not count. A table that cannot be read is passed
    // over.
    for (const char* table : {"venda", "os"}) {
        db::Query q(&connection);
        if (!q.open(QStringLiteral("select recno,numero from ") + QLatin1String(table) + QStringLiteral(" where NF=") + db::quote(nf)
                    + QStringLiteral(" and (Empresa=") + db::quote(company) + QStringLiteral(" or Empresa is null)")))
            continue;
        if (q.recordCount() > 1 || (q.recordCount() == 1 && q.field(0).asString() != recno))
            return q.field(1).asString();
    }
    return {};
}

} // namespace

// Gathers from the screen and the settings what the form needs. The ISS rate and the date are read
// from their typed form and written again, the date with a four-digit year; an unreadable date
// prints empty.
InvoiceCaptions TNotaFiscalVenda::captions() const
{
    InvoiceCaptions c;
    c.number = shell::KeepDigits(EdNumero->text().trimmed());
    c.aliqIss = invoiceMoney(shell::ParseTypedAmount(EdIss->text()), shell::cfg::get(hub_.settings, shell::cfg::Decimais));
    const QDate es = invoiceTypedDate(value(QStringLiteral("dataes")));
    c.dataES = es.isValid() ? es.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    c.horaES = value(QStringLiteral("horaes"));
    c.invertIcms = CkInverta->isChecked();
    c.simplesNacional = shell::cfg::isOn(hub_, shell::cfg::networkOption::empresasimplesnacional);
    c.decimals = shell::cfg::get(hub_.settings, shell::cfg::Decimais);
    // The count as the shop stored it: the login's copy turns an unset one
    // into 1, which would put one item on each goods-and-services page.
    db::Query gr(&hub_.ZivaraRede);
    // The count is passed on as stored, a zero included; PreviewFiscalClick raises it to 1 for its
    // own estimate only. The settings' copy serves when the row cannot be read.
    c.linesPerForm = gr.open(QStringLiteral("select NotaFiscalQtdeItens from configgr limit 1")) && !gr.isEmpty()
                         ? int(gr.field(0).asInteger())
                         : int(shell::ParseIntegerText(shell::cfg::text(hub_.settings, shell::cfg::NotaFiscalQtdeItens)));
    return c;
}

bool TNotaFiscalVenda::notPrinted(const QString& reason)
{
    refuse(QStringLiteral(", ") + reason
               + QStringLiteral(". A Nota Fiscal não foi impressa: verifique a conexão com o servidor e imprima a nota de novo !!!"),
           QStringLiteral("ERRO"));
    return false;
}

// Takes both buttons through one path; preview only decides where the pages go. The order matters:
// field checks and questions first, then the work row, the layout and the prepared pages, and last
// the hand-over. The document and the counter are not changed in these steps; their posting waits
// in a callback. A true result means the pages were handed over, not that they were printed.
bool TNotaFiscalVenda::PreviewFiscalClick(bool preview)
{
    // An invoice of a document the server did not give would print without
    // its discount, bills and direction.
    if (!sourceUnread_.isEmpty())
        return notPrinted(sourceUnread_);
    // The amounts as typed: a point alone is the decimal comma ("7.35").
    for (qsizetype i = 0; i < kMoneyColumns.size(); ++i)
        shell::ValidTypedAmount(value(kMoneyColumns[i]), QString::fromUtf8(kMoneyCaptions[i]), edits_.value(kMoneyColumns[i]), true);
    shell::ValidTypedAmount(EdIss->text(), QStringLiteral("% ISS"), EdIss, true);
    if (!checkRegister())
        return false;
    const QString tipo = source_.value(QStringLiteral("TIPO")).toString();
    const QString numero = source_.value(QStringLiteral("NUMERO")).toString().trimmed();
    const QString company = source_.value(QStringLiteral("EMPRESA")).toString();
    const QString recno = source_.value(QStringLiteral("RECNO")).toString();
    const QString n6 = EdNumero->text().trimmed().isEmpty() ? QString() : invoiceNumber(EdNumero->text());
    if (!n6.isEmpty())
        EdNumero->setText(n6);

    // Every question first: the repeated number, the release of a reprint,
    // the change of sequence and the addressee's tax number.
    const bool checkRepeat = !n6.isEmpty() && !opening_.fuel() && !(tipo.size() == 1 && QStringLiteral("2489FS").contains(tipo));
    bool repeatConfirmed = false;
    if (checkRepeat) {
        const QString other = numberHeldElsewhere(hub_.ZivaraRede, n6, company, recno);
        // Reaching the print with a repeat found means the user accepted it, since any other
        // answer returns below. spendInvoiceNumber uses this to keep from warning again.
        repeatConfirmed = !other.isEmpty();
        if (!other.isEmpty()
            && ui::ShowMessageBox(QStringLiteral("Número da Nota Fiscal já Existe no Documento [") + other + QStringLiteral("], tem certeza que quer repetir ?"),
                                  QStringLiteral("Atenção !!!"), QStringLiteral("?"), 0, ui::clYellow)
                   != QStringLiteral("SIM")) {
            EdNumero->setFocus();
            return false;
        }
    }
    postDadosNf();

    // The key under which nfimp remembers a printed invoice: the number for a ledger row, company
    // and document joined otherwise, so LOJA1 with 000045 gives LOJA1000045. spendInvoiceNumber
    // inserts this same key, so the two must stay alike.
    const QString key = opening_.ledger() ? n6 : company + numero;
    // Without a document number the key would be the company alone and would match every such
    // invoice after the first, so these are neither looked up nor recorded.
    const bool keyed = opening_.ledger() || !numero.isEmpty();
    if (keyed) {
        db::Query printed(&hub_.ZivaraRede);
        if (printed.open(QStringLiteral("select numero from nfimp where numero=") + db::quote(key)) && !printed.isEmpty()) {
            const QString which = opening_.ledger() ? n6 : company + QLatin1Char(' ') + numero;
            ui::ShowMessageBox(invoiceNickname(hub_) + QStringLiteral(", Nota Fiscal ") + which
                                   + QStringLiteral(" já foi impressa será necessário entrar com a Senha de Liberação !!!"),
                               QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, ui::clYellow);
            if (!hub_.rights().AuthorizeBySupervisor(QStringLiteral("Reimpressão de Nota Fiscal"), QStringLiteral("movimentoreimprimirnota"),
                                                     QStringLiteral("Reimpressão de Nota Fiscal !!!"), false, ui::clYellow, 0))
                return false;
        }
    }

    const qint64 n = shell::ParseIntegerText(shell::KeepDigits(n6));
    // The number the invoice's own row holds: a ledger row's is on the row.
    QString ownNf = source_.value(QStringLiteral("NF")).toString();
    // loadSource does not read recpag, so a ledger row's number is read here at each click.
    // Failing to read it stops the print, since an empty number would pass for a change.
    if (opening_.ledger()) {
        db::Query row(&hub_.ZivaraRede);
        if (!hub_.sql().OpenQueryRetrying(row, hub_.ZivaraRede,
                                          QStringLiteral("select nf from recpag where recno=") + db::quote(opening_.document), false))
            return notPrinted(shell::TableUnread(QStringLiteral("recpag"), row.lastErrorText(), false));
        ownNf = row.isEmpty() ? QString() : row.field(0).asString();
    }
    // d equal to n means the document keeps its number. With the counter at 120, reprinting
    // document 100 as 100 asks nothing about the sequence and later leaves the counter alone,
    // though 100 is far outside the range of five.
    const qint64 d = shell::ParseIntegerText(shell::KeepDigits(ownNf));
    // A counter the server does not give is not taken for 0: the sequence
    // would be changed unasked.
    const std::optional<qint64> read = shell::readInvoiceCounter(
        hub_.ZivaraRede, QStringLiteral("NumNotaFiscal"),
        QStringLiteral("A Nota Fiscal não foi impressa: verifique a conexão com o servidor e imprima a nota de novo"));
    if (!read) {
        EdNumero->setFocus();
        return false;
    }
    const qint64 counter = *read;
    // From counter 120, number 125 goes through unasked; 126 asks and announces 127 as the next
    // number.
    const bool sequenceChange = changesSequence(counter, d, n);
    if (sequenceChange
        && ui::ShowMessageBox(invoiceNickname(hub_) + QStringLiteral(", você está alterando a sequência de Númeração de Nota Fiscal que é de [")
                                  + QString::number(counter)
                                  + QStringLiteral("] isso significa que o próximo número de Nota Fiscal sugerido pelo Sistema será de [")
                                  + QString::number(n + 1) + QStringLiteral("], tem certeza desta operação ?"),
                              QStringLiteral("Atenção !!!"), QStringLiteral("?"), 0, ui::clYellow)
               != QStringLiteral("SIM")) {
        EdNumero->setFocus();
        return false;
    }

    const bool tipoSupplier = addressedToSupplier(tipo, shell::cfg::get(hub_.settings, shell::cfg::NomeCliente));
    if (opening_.goodsAndServices() && !tipoSupplier) {
        const QString named = shell::cfg::get(hub_.settings, shell::cfg::NomeCliente);
        db::Query c(&hub_.ZivaraRede);
        if (c.open(QStringLiteral("select CGC,CPF from cliente where Fantasia=")
                   + db::quote(named.isEmpty() ? source_.value(QStringLiteral("CLIENTE")).toString() : named))
            && !c.isEmpty()) {
            const QString refusal = taxNumberRefusal(c.field(0).asString(), c.field(1).asString());
            if (!refusal.isEmpty()) {
                ui::ShowMessageBox(invoiceNickname(hub_) + refusal, QStringLiteral("Atenção"), QStringLiteral("OK"), 0, ui::clRed);
                EdCFOP->setFocus();
                return false;
            }
        }
    }

    // What the print writes once its pages have reached the printer or a
    // file: a print that fails spends no number.
    InvoiceNumbering numbering;
    // Everything the posting needs is copied now. The callback can run after the user has edited
    // the fields or closed the screen, so it must not read them then.
    numbering.n6 = n6;
    numbering.typed = EdNumero->text();
    numbering.key = key;
    numbering.keyed = keyed;
    numbering.n = n;
    numbering.d = d;
    numbering.counter = counter;
    numbering.sequenceChange = sequenceChange;
    numbering.checkRepeat = checkRepeat;
    numbering.repeatConfirmed = repeatConfirmed;
    numbering.ledger = opening_.ledger();
    // For a ledger invoice the opening's document is the recno of its recpag row.
    numbering.ledgerRow = opening_.document;
    numbering.goodsAndServices = opening_.goodsAndServices();
    numbering.table = sourceDocumentTable(opening_);
    numbering.recno = recno;
    numbering.numero = numero;
    numbering.company = company;
    numbering.customer = source_.value(QStringLiteral("CLIENTE")).toString();
    // The number and nature as they were before the print: spendInvoiceNumber fills them in the
    // document only where these are blank.
    numbering.nfBefore = source_.value(QStringLiteral("NF")).toString();
    numbering.natureBefore = source_.value(QStringLiteral("NATUREZA")).toString();
    numbering.cfop = value(QStringLiteral("cfop"));
    numbering.multi = shell::cfg::get(hub_.settings, shell::cfg::MultiEmpresa);
    numbering.renameContacts = shell::cfg::isOn(hub_, shell::cfg::networkOption::movnotafiscalalterafinanceiro);

    postDadosNf();
    // The work row is written before the form is laid out. numbersLedgerRows is passed because the
    // bills must already show the number the ledger rows receive only after printing.
    if (!writeWorkData(n6, numbering.numbersLedgerRows()))
        return false;
    if (opening_.fuel()) {
        // Fuel documents leave as exits.
        CkSaida->click();
        postDadosNf();
    }

    InvoiceCaptions c = captions();
    if (!opening_.goodsAndServices()) {
        // The pages the descriptions are expected to take; the launcher
        // replaces the estimate by the pages laid out.
        shell::cfg::set(hub_.settings, shell::cfg::NotaInicio, 0);
        // Both are reset first, so a failed read leaves 0 and not the last invoice's count. 0 is
        // also the estimate for an invoice that fits one form.
        shell::cfg::set(hub_.settings, shell::cfg::NotaFim, 0);
        // An unset count estimates as the login's copy does, one line a form.
        const int estimateLines = std::max(1, c.linesPerForm);
        db::Query layoutRow(&hub_.ZivaraLocal);
        db::Query lines(&hub_.Tmp);
        if (layoutRow.open(QStringLiteral("select FonteLetra,CDEWidth,FonteSize from confignf limit 1")) && !layoutRow.isEmpty()
            && lines.open(QStringLiteral("select Detalhada from detalhe"))) {
            // Descriptions wrapping to 12, 1 and 10 lines total 23; with 20 lines a form the
            // estimate is 2. The width and font are those of the shop's layout, since both decide
            // where lines break.
            int total = 0;
            for (lines.first(); !lines.eof(); lines.next())
                total += wrappedLines(lines.field(0).asString(), layoutRow.field(0).asString(), int(layoutRow.field(2).asInteger()),
                                      int(layoutRow.field(1).asInteger()));
            shell::cfg::set(hub_.settings, shell::cfg::NotaFim, estimatedPages(total, estimateLines));
        }
    }
    // The kind of invoice chooses between two forms. A null result means the workstation has no
    // layout set up, and the user is told where to make one.
    std::unique_ptr<report::FormPages> layout =
        opening_.goodsAndServices() ? TQrNotaFiscalServico(hub_, c) : TQrNotaFiscal(hub_, c);
    if (!layout) {
        // The form's layout is the shop's own pre-printed form: it is drawn
        // once on the configuration's designer, never guessed here.
        refuse(QStringLiteral(", a Configuração da Nota Fiscal desta estação não foi encontrada !!! Defina o formato da sua "
                              "Nota Fiscal em [Utilitários + Config], página \"Nota Fiscal\", botão \"Configurar Nota Fiscal "
                              "Venda e Serviço\", e imprima de novo."),
               QStringLiteral("ERRO"));
        return false;
    }
    // The pages are held by a shared pointer, so whoever receives them below can keep them alive
    // if this screen closes.
    lastPrinted_ = std::make_shared<report::Prepared>(report::prepare(*layout));
    shell::cfg::set(hub_.settings, shell::cfg::NumeroNota, int(n));
    const QString printer = shell::cfg::get(hub_.settings, shell::cfg::ImpressoraNotaFiscal);
    if (!printer.isEmpty())
        hub_.printers().SelectPrinterByName(printer);
    if (preview)
        PnFiscal->hide();
    // The number is spent by the first print or file of these pages; the
    // screen, when still open, reads its document again.
    auto spent = std::make_shared<bool>(false);
    // The callback may outlive the screen. It therefore holds the hub by its own reference, the
    // numbering by copy and the screen through a QPointer, which turns null when the screen is
    // deleted.
    shell::HubContext& hub = hub_;
    const QPointer<TNotaFiscalVenda> screen(this);
    auto printed = [&hub, numbering, spent, screen] {
        // The flag is shared by all copies of the callback, so later prints of the same pages post
        // nothing more. It is set before the posting, so one that failed is not repeated by the
        // next print either.
        if (*spent)
            return;
        *spent = true;
        if (!spendInvoiceNumber(hub, numbering))
            return;
        // Reading the document again brings in the number just posted, so the next click sees d
        // equal to n. A ledger row is read anew at each click anyway.
        if (screen && !numbering.ledger)
            screen->loadSource();
    };
    // Taken before the hand-over: only previews missing from this list are new, and only those
    // close the screen when they go.
    const QList<QDialog*> before = openPreviews();
    PreVisualizaNovo(this, lastPrinted_, preview ? QStringLiteral("V") : QStringLiteral("P"), {}, {}, nullptr, &hub_, printed);
    // Closing the preview closes the screen, whose panel it hid.
    if (preview)
        for (QDialog* d : openPreviews())
            if (!before.contains(d))
                connect(d, &QObject::destroyed, this, &QDialog::close);
    return true;
}

// Posts the number of an invoice whose pages have come out. The statements run together under
// data::run: reprint mark, counter, then the ledger row or the document with its bills and
// contacts. Audit entries and messages come after it, once the outcome is known. Returns false if
// the posting failed; a repeated number is reported but still counts as posted.
bool spendInvoiceNumber(shell::HubContext& hub, const InvoiceNumbering& p)
{
    // The program's working date, the server's, as every document is dated.
    QDate today = shell::ParseDateText(shell::cfg::text(hub.settings, shell::cfg::DataDisplay));
    if (!today.isValid())
        today = QDate::currentDate();
    const QString moment = QDateTime(today, QTime::currentTime()).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QString takenBy;
    const bool posted = data::run(data::moduleOf(hub), QStringLiteral("Nota Fiscal"), [&](db::WriteStatements& w) {
        db::Connection& connection = w.connection();
        if (p.checkRepeat) {
            // The row lock makes another workstation's posting wait until this transaction ends,
            // so the search below sees the numbers posted before it. The result is only noted in
            // takenBy; it does not stop the posting.
            db::Query lock(&connection);
            lock.open(QStringLiteral("select NumNotaFiscal from contador limit 1 for update"));
            takenBy = numberHeldElsewhere(connection, p.n6, p.company, p.recno);
        }
        // ignore lets a released reprint, whose key is already there, go through.
        if (p.keyed)
            w.exec(QStringLiteral("insert ignore into nfimp (numero) values (") + db::quote(p.key) + QLatin1Char(')'));
        // The counter takes the number printed, even one lower than before; from 120, an accepted
        // 300 makes 300 the counter. A document printed under its own number leaves it alone.
        if (p.d != p.n)
            w.exec(QStringLiteral("update contador set NumNotaFiscal=") + QString::number(p.n));
        // A ledger invoice numbers its own recpag row and ends here; the steps below belong to
        // source documents.
        if (p.ledger) {
            w.exec(QStringLiteral("update recpag set nf=") + db::quote(p.n6) + QStringLiteral(" where recno=") + db::quote(p.ledgerRow));
            return;
        }
        // A document already numbered keeps its number and emission date, and its bills are not
        // touched. Only an unnumbered one is stamped.
        if (p.nfBefore.trimmed().isEmpty() && !p.numero.isEmpty()) {
            data::writeChange(w, {p.table, {{QStringLiteral("recno"), p.recno}}, {}, {{QStringLiteral("NF"), p.n6}, {QStringLiteral("emissao"), moment}}});
            // The document's own rows: of its customer, under its number
            // (never another's that begins with it).
            db::Query ledger(&connection);
            ledger.open(QStringLiteral("select recno,documento from recpag where ")
                        + (p.multi ? QStringLiteral("empresa=") + db::quote(p.company) + QStringLiteral(" and ") : QString())
                        + QStringLiteral("Cliente=") + db::quote(p.customer) + QStringLiteral(" and ")
                        + data::ledger::documentCondition(p.numero));
            for (ledger.first(); !ledger.eof(); ledger.next()) {
                const QString documento = ledger.field(1).asString();
                // Four characters from -F are carried over: contacts of 000045-F02 move to
                // 000123-F02 when the invoice is 000123. A document without -F gets the number
                // alone.
                const int at = documento.indexOf(QStringLiteral("-F"));
                const QString suffix = at >= 0 ? documento.mid(at, 4) : QString();
                // Each row's contacts take the row's own instalment.
                if (p.renameContacts)
                    w.exec(QStringLiteral("update ocorreu set documento=") + db::quote(p.n6 + suffix) + QStringLiteral(" where documento=")
                           + db::quote(documento));
                if (p.numbersLedgerRows())
                    w.exec(QStringLiteral("update recpag set nf=") + db::quote(p.n6) + QStringLiteral(" where recno=") + ledger.field(0).asString());
            }
        }
        // Tested apart from the number, so a document numbered earlier can still receive its
        // nature; the CFOP code is what is stored there.
        if (p.natureBefore.trimmed().isEmpty() && !p.recno.isEmpty())
            data::writeChange(w, {p.table, {{QStringLiteral("recno"), p.recno}}, {}, {{QStringLiteral("natureza"), p.cfop}}});
    });
    const QString nickname = invoiceNickname(hub);
    // The paper is already out at this point, so the failure can only be reported. The false
    // result keeps the screen from reading the document again.
    if (!posted) {
        ui::ShowMessageBox(nickname + QStringLiteral(", a Nota Fiscal ") + p.n6
                               + QStringLiteral(" foi impressa, mas o seu número não pôde ser gravado no documento. Verifique antes de imprimir de novo !!!"),
                           QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, ui::clRed);
        return false;
    }
    // Logged only after the posting succeeded, so the log holds no change that was not stored.
    if (p.sequenceChange)
        hub.auditLog().WriteAuditLog(QStringLiteral("Númeração de Nota Fiscal"),
                                     QStringLiteral("Alteração na Sequência de Nota Fiscal de [") + QString::number(p.counter)
                                         + QStringLiteral("] para [") + p.typed + QLatin1Char(']'));
    // Another workstation gave the number to a document while this invoice
    // printed: the paper carries it, so this document keeps it too.
    if (!takenBy.isEmpty() && !p.repeatConfirmed) {
        hub.auditLog().WriteAuditLog(QStringLiteral("Nota Fiscal Repetida"),
                                     QStringLiteral("Nota Fiscal [") + p.n6 + QStringLiteral("] também no Documento [") + takenBy + QLatin1Char(']'));
        ui::ShowMessageBox(nickname + QStringLiteral(", o Número da Nota Fiscal ") + p.n6 + QStringLiteral(" foi usado também no Documento [")
                               + takenBy + QStringLiteral("] enquanto esta nota era impressa. Confira as duas notas !!!"),
                           QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, ui::clRed);
    }
    return true;
}

// Builds the impnf row for the form: heading, addressee, amounts, carrier, notes and up to six
// bills. A failed read of the addressee, the payment forms or the bills stops the print through
// notPrinted, since the paper would otherwise lack them unnoticed. Screen columns are read through
// value, so edits made since loading count.
bool TNotaFiscalVenda::writeWorkData(const QString& number, bool numbersLedgerRows)
{
    db::RowValues row;
    auto put = [&](const QString& column, const QString& text) { row.insert(column, text); };
    const QString nf = source_.value(QStringLiteral("NF")).toString();
    // A document that already holds a number prints that one, whatever was typed, in line with
    // spendInvoiceNumber, which does not renumber it. A ledger invoice or an unnumbered document
    // prints the number of this run.
    put(QStringLiteral("NumeroNota"), printedNumber(opening_.ledger() || nf.isEmpty() ? number : nf));
    put(QStringLiteral("Numero"), source_.value(QStringLiteral("NUMERO")).toString());
    const bool entry = value(QStringLiteral("entrada")) == QStringLiteral("T");
    put(entry ? QStringLiteral("Entrada") : QStringLiteral("Saida"), QStringLiteral("XX"));
    put(QStringLiteral("CFOP"), value(QStringLiteral("cfop")));
    put(QStringLiteral("Natureza"), value(QStringLiteral("natureza")));
    put(QStringLiteral("Empresa"), source_.value(QStringLiteral("EMPRESA")).toString());
    const QDate issued = invoiceTypedDate(value(QStringLiteral("emissao")));
    if (issued.isValid())
        put(QStringLiteral("Emissao"), issued.toString(Qt::ISODate));

    // The addressee.
    const QString tipo = source_.value(QStringLiteral("TIPO")).toString();
    const QString named = shell::cfg::get(hub_.settings, shell::cfg::NomeCliente);
    const bool supplier = addressedToSupplier(tipo, named);
    db::Query party(&hub_.ZivaraRede);
    const QString who = supplier || named.isEmpty() ? source_.value(QStringLiteral("CLIENTE")).toString() : named;
    const QString partyTable = supplier ? QStringLiteral("fornec") : QStringLiteral("cliente");
    if (!party.open(QStringLiteral("select * from ") + partyTable + QStringLiteral(" where Fantasia=") + db::quote(who)))
        return notPrinted(shell::TableUnread(partyTable, party.lastErrorText(), false));
    // An addressee not found leaves these columns out and the print goes on; only a failed read
    // stops it.
    if (!party.isEmpty()) {
        if (supplier) {
            put(QStringLiteral("Cliente"), party.textOf(QStringLiteral("NOME")));
            put(QStringLiteral("CPFCGC"), supplierTaxNumber(party.textOf(QStringLiteral("CGC")), party.textOf(QStringLiteral("CPF"))));
        } else {
            put(QStringLiteral("Cliente"), customerName(party.textOf(QStringLiteral("NOME")), party.textOf(QStringLiteral("FANTASIA")),
                                                        shell::cfg::isOn(hub_, shell::cfg::networkOption::NotaFiscalComFantasia)));
            put(QStringLiteral("CPFCGC"), customerTaxNumber(party.textOf(QStringLiteral("CGC")), party.textOf(QStringLiteral("CPF")),
                                                            party.textOf(QStringLiteral("IDENTIDADE"))));
        }
        // fieldIndex is below zero where the table has no house-number column; the address is then
        // the street alone.
        const int houseNumber = party.fieldIndex(QStringLiteral("NUMERO"));
        put(QStringLiteral("Endereco"), streetAndNumber(party.textOf(QStringLiteral("ENDERECO")),
                                                        houseNumber < 0 ? QString() : party.field(houseNumber).asString()));
        put(QStringLiteral("Bairro"), party.textOf(QStringLiteral("BAIRRO")));
        put(QStringLiteral("CEP"), party.textOf(QStringLiteral("CEP")));
        put(QStringLiteral("Municipio"), party.textOf(QStringLiteral("CIDADE")));
        put(QStringLiteral("FoneFax"), party.textOf(QStringLiteral("FONECOMERCIAL")) + QLatin1Char(' ') + party.textOf(QStringLiteral("FAX")));
        put(QStringLiteral("UF"), party.textOf(QStringLiteral("UF")));
        put(QStringLiteral("InscricaoEstadual"), party.textOf(QStringLiteral("INSCRICAOESTADUAL")));
    }
    for (const QString& c : kMoneyColumns)
        row.insert(c, shell::ParseTypedAmount(value(c)));
    for (const QString& c : kCarrierColumns)
        put(c, value(c));
    for (int i = 1; i <= 6; ++i) {
        put(QStringLiteral("Obs%1").arg(i), value(QStringLiteral("obs%1").arg(i)));
        put(QStringLiteral("Obs%1Cab").arg(i), value(QStringLiteral("obs%1cab").arg(i)));
    }

    // The instalments: the ledger rows of the document, by the document's
    // own number or its invoice number, of this company exactly.
    QHash<QString, double> fees;
    // Fees are kept by payment form in upper case and looked up likewise below. A form not listed
    // gives 0, which grossedInstalment takes as no fee.
    db::Query forms(&hub_.ZivaraRede);
    if (!forms.open(QStringLiteral("select Descricao,Administracao from formapag")))
        return notPrinted(shell::TableUnread(QStringLiteral("formapag"), forms.lastErrorText(), false));
    for (forms.first(); !forms.eof(); forms.next())
        fees.insert(forms.field(0).asString().toUpper(), forms.field(1).asFloat());
    const QString numero = source_.value(QStringLiteral("NUMERO")).toString();
    const QString docNf = source_.value(QStringLiteral("NF")).toString();
    for (int k = 1; k <= 6 && !numero.isEmpty(); ++k) {
        // A bill may be filed under the document or the invoice number, with a suffix of one or
        // two digits. For document 000045, invoice 000123 and k of 2 the search takes 000045-F2,
        // 000045-F02, 000123-F02 and 000123-F2.
        const QString shortSuffix = QStringLiteral("-F%1").arg(k);
        const QString longSuffix = QStringLiteral("-F0%1").arg(k);
        db::Query bill(&hub_.ZivaraRede);
        const QString sql = QStringLiteral("select * from recpag where Cliente=") + db::quote(source_.value(QStringLiteral("CLIENTE")).toString())
                            + QStringLiteral(" and (Documento in (") + db::quote(numero + shortSuffix) + QLatin1Char(',')
                            + db::quote(numero + longSuffix) + QLatin1Char(',') + db::quote(docNf + longSuffix) + QLatin1Char(',')
                            + db::quote(docNf + shortSuffix) + QStringLiteral(")) and Empresa=") + db::quote(source_.value(QStringLiteral("EMPRESA")).toString());
        if (!bill.open(sql))
            return notPrinted(shell::TableUnread(QStringLiteral("recpag"), bill.lastErrorText(), false));
        // A gap does not move the later bills up: with the second missing, the third still goes to
        // Fatura3.
        if (bill.isEmpty())
            continue;
        // recpag receives its nf only after printing, so where this run will number the rows the
        // bill already shows that number; otherwise it shows what the row holds.
        put(QStringLiteral("Fatura%1").arg(k),
            billNumber(numbersLedgerRows ? number : bill.textOf(QStringLiteral("nf")), bill.textOf(QStringLiteral("Documento")), k));
        const QDate due = bill.fieldByName(QStringLiteral("DataVencimento")).asDate();
        if (due.isValid())
            put(QStringLiteral("VencimentoFatura%1").arg(k), due.toString(Qt::ISODate));
        row.insert(QStringLiteral("ValorFatura%1").arg(k),
                   grossedInstalment(bill.numberOf(QStringLiteral("ValorPrevisto")),
                                     fees.value(bill.textOf(QStringLiteral("FormaPagamento")).toUpper())));
    }
    // A new workstation makes the invoice's work row at its first invoice.
    hub_.sql().ClearWorkTable(QStringLiteral("impnf"), QStringLiteral("ZivaraLocal"));
    // The old row was cleared just above, so the insert is meant to leave this invoice alone in
    // the table. Without the row the print stops here.
    if (!hub_.sql().ExecLocalSql(db::insertSql(QStringLiteral("impnf"), row)))
        return notPrinted(QStringLiteral("não foi possível gravar os dados da nota nesta estação (impnf)"));
    return true;
}

} // namespace printing::internal

namespace printing {

void registerNotaFiscalVenda()
{
    // Each request gets a screen of its own, which deletes itself when closed. A modal request
    // returns only after that, so the pointer is not used past the call.
    shell::Screens::registerOpener(printing::screens::MostrarNotaFiscal, [](const shell::ScreenRequest& r) {
        auto* screen = new internal::TNotaFiscalVenda(r.hub, r.parent);
        screen->MostrarNotaFiscal(internal::InvoiceOpening::fromArgs(r.args), !r.modeless);
    });
}

} // namespace printing
