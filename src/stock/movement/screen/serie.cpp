// The document screen's serial panel: the serial numbers of the current
// line, typed or scanned one after the other, or made in one run from a
// starting number.
#include "stock/movement/screen/estoquesaida.h"
#include "stock/movement/internal.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/color.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "shell/components/windowhelpers.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include <QAbstractItemDelegate>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace stock::internal {

using namespace Qt::StringLiterals;

QObject* panelKeyFilter(QObject* parent, std::function<bool(QObject*, QKeyEvent*)> handler);

QString nextSerial(const QString& highest)
{
    QString digits = highest.trimmed();
    if (digits.isEmpty())
        return u"000001"_s;
    // Counted on the digits themselves: a serial longer than any integer
    // still gets its successor.
    int i = int(digits.size()) - 1;
    for (; i >= 0; --i) {
        if (digits[i] != u'9') {
            digits[i] = QChar(digits[i].unicode() + 1);
            break;
        }
        digits[i] = u'0';
    }
    if (i < 0)
        digits.prepend(u'1');
    return digits;
}

void TEstoqueSaida::buildSerialPanel()
{
    using namespace ui::layout;
    PnSerie = ui::panel(this, u"PnSerie"_s);
    PnSerie->setFrameShape(QFrame::Box);
    PnSerie->setAutoFillBackground(true);
    QLabel* title = ui::label(PnSerie, u"LbSerie"_s, u"Número de Série"_s);
    title->setAlignment(Qt::AlignCenter);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);

    const auto readOnly = [&](const char* name, int width) {
        QLineEdit* e = ui::edit(PnSerie, QString::fromLatin1(name), width);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setStyleSheet(u"background:%1"_s.arg(ui::toQColor(ui::clSilver).name()));
        return e;
    };
    EdProduto = readOnly("EdProduto", 360);
    QtdeMaxima = readOnly("QtdeMaxima", 60);
    QtLancado = readOnly("QtLancado", 60);
    QtResta = readOnly("QtResta", 60);
    TamanhoSerial = ui::edit(PnSerie, u"TamanhoSerial"_s, 40);
    CodigoInicial = ui::edit(PnSerie, u"CodigoInicial"_s, 120);
    QtdeRequerida = ui::edit(PnSerie, u"QtdeRequerida"_s, 50);

    DbgSerie = new QTableView(PnSerie);
    DbgSerie->setObjectName(u"DbgSerie"_s);
    DbgSerie->setSelectionMode(QAbstractItemView::SingleSelection);
    DbgSerie->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                              | QAbstractItemView::EditKeyPressed);
    DbgSerie->verticalHeader()->setDefaultSectionSize(18);
    DbgSerie->verticalHeader()->setFixedWidth(12);
    DbgSerie->setMinimumSize(460, 200);
    serieModel = new ui::QueryGridModel(DbgSerie);
    serieModel->bind(module->dataset(u"SerieCp"_s), {{.field = u"CODIGOBARRA"_s, .title = u"Código Barra"_s, .editable = true},
                                                    {.field = u"EMPRESA"_s, .title = u"Empresa"_s}});
    serieModel->setCellEditor([this](int row, const QString& field, const QString& text) {
        db::Query& s = module->dataset(u"SerieCp"_s);
        if (!editing(s) && row != s.recNo() - 1 && !s.moveTo(row + 1))
            return false;
        if (!editing(s))
            s.edit();  // refused by the module: a stored serial is deleted, never changed
        module->setFieldText(s, field, text);
        serieModel->refreshCurrent();
        return true;
    });
    DbgSerie->setModel(serieModel);
    DbgSerie->horizontalHeader()->setStretchLastSection(true);
    DbgSerie->setColumnWidth(0, 260);
    connect(DbgSerie->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) {
                db::Query& s = module->dataset(u"SerieCp"_s);
                if (!current.isValid() || !s.isOpen() || current.row() == s.recNo() - 1 || editing(s))
                    return;
                ui::runGuarded([&] { s.moveTo(current.row() + 1); });
            });
    // A serial typed into its cell and confirmed with Enter is saved at
    // once and the next row waits, so that a scanner can read one after
    // the other.
    connect(DbgSerie->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
                // The views share their delegate: only this grid's editor.
                if (hint == QAbstractItemDelegate::SubmitModelCache && editor && editor->parentWidget() == DbgSerie->viewport())
                    QMetaObject::invokeMethod(this, [this] { ui::runGuarded([this] { serialEnter(); }); }, Qt::QueuedConnection);
            });

    const auto button = [&](const char* name, const QString& caption, void (TEstoqueSaida::*run)()) {
        QPushButton* b = ui::button(PnSerie, QString::fromLatin1(name), caption, Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, [this, run] { ui::runGuarded([this, run] { (this->*run)(); }); });
        buttons.insert(b->objectName(), b);
        return b;
    };
    QPushButton* incluir = button("SerieIncluir", u"Incluir"_s, &TEstoqueSaida::SerieIncluirClick);
    QPushButton* excluir = button("SerieExcluir", u"Excluir"_s, &TEstoqueSaida::SerieExcluirClick);
    QPushButton* salvar = button("SerieSalvar", u"Salvar"_s, &TEstoqueSaida::SerieSalvarClick);
    QPushButton* sair = button("SerieSair", u"Esc"_s, &TEstoqueSaida::SerieSairClick);
    QPushButton* sugestao = button("BtSerieSugestao", u"Sugestão"_s, &TEstoqueSaida::BtSerieSugestaoClick);
    sugestao->setToolTip(u"Sugeris o próximo número de série"_s);
    QPushButton* siga = button("SigaGeraBarra", u"Siga"_s, &TEstoqueSaida::SigaGeraBarraClick);

    const auto caption = [&](const char* name, const char* text) {
        return ui::label(PnSerie, QString::fromLatin1(name), QString::fromUtf8(text));
    };
    Column{Margins{6, 6, 6, 6},
           Spacing{4},
           title,
           Row{Spacing{4}, EdProduto, Stretch{}},
           Row{Spacing{4}, caption("LbQtdeMaxima", "Qtde máxima"), QtdeMaxima, caption("LbQtLancado", "Lançado"), QtLancado,
               caption("LbQtResta", "Resta"), QtResta, Stretch{}},
           DbgSerie,
           Row{Spacing{4}, incluir, excluir, salvar, Stretch{}, sair},
           Row{Spacing{4}, caption("LbTamanhoSerial", "Tamanho"), TamanhoSerial, caption("LbCodigoInicial", "Código Inicial"),
               CodigoInicial, caption("LbQtdeRequerida", "Qtde"), QtdeRequerida, sugestao, siga, Stretch{}}}
        .attachTo(PnSerie);

    QObject* keys = panelKeyFilter(PnSerie, [this](QObject* watched, QKeyEvent* k) {
        if (k->key() == Qt::Key_Escape) {
            SerieSairClick();
            return true;
        }
        // Enter in a cell's editor reaches the grid too: the editor's
        // closing saves that row.
        if (watched == DbgSerie && QApplication::focusWidget() == DbgSerie
            && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            serialEnter();
            return true;
        }
        return false;
    });
    for (QWidget* w : {static_cast<QWidget*>(DbgSerie), static_cast<QWidget*>(TamanhoSerial),
                       static_cast<QWidget*>(CodigoInicial), static_cast<QWidget*>(QtdeRequerida)})
        w->installEventFilter(keys);
    PnSerie->hide();
}

bool TEstoqueSaida::serialDeleteEnabled() const
{
    QPushButton* b = buttons.value(u"SerieExcluir"_s);
    return b && b->isEnabled();
}

void TEstoqueSaida::showSerialCounts()
{
    const int posted = module->state.SeriesLancadas;
    QtLancado->setText(QString::number(posted));
    QtResta->setText(QString::number(module->state.SeriesMaximo - posted));
}

void TEstoqueSaida::BtSerieClick()
{
    db::Query& d = module->Detalhe();
    if (!d.isOpen() || (d.isEmpty() && !editing(d)))
        return;
    EdProduto->setText(txt(d, u"DESCRICAO"_s));
    module->state.SeriesMaximo = int(num(d, u"QTDE"_s));
    QtdeMaxima->setText(shell::FormatGeneral(num(d, u"QTDE"_s)));
    module->state.SeriesLancadas = 0;
    const bool incoming = kind_ == Kind::Compra || kind_ == Kind::EntradaInterno || kind_ == Kind::DevolucaoCliente;
    // Rows stored without a company count for every company.
    db::Query& s = module->dataset(u"SerieCp"_s);
    if (editing(s))
        s.cancel();
    hub_.sql().OpenQueryRetrying(s, hub_.ZivaraRede,
                                 u"select * from "_s + (incoming ? u"seriecp"_s : u"serievn"_s) + u" where (Empresa="_s
                                     + db::quote(txt(module->Venda(), u"EMPRESA"_s)) + u" or Empresa='' or Empresa is Null)"_s
                                     + u" and Numero="_s + db::quote(txt(module->Venda(), u"NUMERO"_s)) + u" and Codigo="_s
                                     + db::quote(txt(d, u"CODIGO"_s)) + u" order by CodigoBarra"_s,
                                 true);
    module->state.SeriesLancadas = s.isOpen() ? s.recordCount() : 0;
    showSerialCounts();
    serieModel->reload();
    shell::ColorGridTitles(DbgSerie, ui::clSilver, ui::clBlack, 0);
    TamanhoSerial->setText(u"0"_s);
    PnSerie->adjustSize();
    PnSerie->resize(std::min(PnSerie->width(), width()), std::min(PnSerie->height(), height()));
    shell::ShowCenteredPanel(PnSerie, DbgSerie, width(), height(), true);
    DbgSerie->setCurrentIndex(serieModel->index(std::max(0, s.recNo() - 1), 0));
}

void TEstoqueSaida::SerieIncluirClick()
{
    db::Query& s = module->dataset(u"SerieCp"_s);
    if (!s.isOpen())
        return;
    s.append();
    serieModel->reload();
    DbgSerie->setCurrentIndex(serieModel->index(s.recNo() - 1, 0));
    DbgSerie->setFocus();
}

void TEstoqueSaida::SerieSalvarClick()
{
    db::Query& s = module->dataset(u"SerieCp"_s);
    if (!editing(s))
        return;
    try {
        s.post();
    } catch (const ui::QuietAbort&) {
        serieModel->reload();
        showSerialCounts();
        throw;
    }
    serieModel->reload();
    showSerialCounts();
}

void TEstoqueSaida::serialEnter()
{
    db::Query& s = module->dataset(u"SerieCp"_s);
    if (!s.isOpen())
        return;
    SerieSalvarClick();
    s.append();
    s.fieldByName(u"EMPRESA"_s).setAsString(txt(module->Venda(), u"EMPRESA"_s));
    serieModel->reload();
    DbgSerie->setCurrentIndex(serieModel->index(s.recNo() - 1, 0));
    DbgSerie->setFocus();
}

void TEstoqueSaida::SerieExcluirClick()
{
    db::Query& s = module->dataset(u"SerieCp"_s);
    if (!s.isOpen())
        return;
    if (editing(s)) {
        // A row not yet saved only goes away.
        if (s.state() == db::DatasetState::Insert) {
            s.cancel();
            serieModel->reload();
            return;
        }
        s.cancel();
    }
    if (s.isEmpty())
        return;
    if (ui::ShowMessageBox(nick() + u", Deseja Excluir este Registro ?"_s, u"Responda-me"_s, u"?"_s, 0, ui::clYellow)
        != u"SIM"_s)
        return;
    try {
        s.remove();
    } catch (const ui::QuietAbort&) {
        serieModel->reload();
        throw;
    }
    serieModel->reload();
    showSerialCounts();
}

void TEstoqueSaida::SerieSairClick()
{
    db::Query& d = module->Detalhe();
    const QString recno = d.isOpen() && !d.isEmpty() ? txt(d, u"RECNO"_s) : QString();
    db::Query& s = module->dataset(u"SerieCp"_s);
    const auto leave = [&] {
        PnSerie->hide();
        MontaDetalhe();
        db::Query& lines = module->Detalhe();
        if (!recno.isEmpty() && lines.isOpen())
            lines.locate(u"RECNO"_s, {recno});
        focusGrid(Grid::Items, QString(), true);
    };
    if (editing(s)) {
        // An empty new row is only dropped; a typed one is saved first.
        if (s.state() == db::DatasetState::Insert && txt(s, u"CODIGOBARRA"_s).trimmed().isEmpty())
            s.cancel();
        else
            SerieSalvarClick();
    }
    leave();
}

void TEstoqueSaida::BtSerieSugestaoClick()
{
    // The highest serial made of digits alone, taken as a number (in text
    // order "99" would stand above "100").
    db::Query q(&hub_.ZivaraRede);
    QString highest;
    if (q.open(u"select trim(codigobarra) from seriecp where trim(codigobarra) regexp '^[0-9]+$' "
               u"order by cast(trim(codigobarra) as decimal(65,0)) desc, length(trim(codigobarra)) desc limit 1"_s)
        && !q.isEmpty())
        highest = q.field(0).asString().trimmed();
    if (highest.isEmpty()) {
        TamanhoSerial->setText(u"6"_s);
        CodigoInicial->setText(u"000001"_s);
        return;
    }
    TamanhoSerial->setText(QString::number(highest.size()));
    CodigoInicial->setText(nextSerial(highest));
}

void TEstoqueSaida::SigaGeraBarraClick()
{
    db::Query& s = module->dataset(u"SerieCp"_s);
    if (!s.isOpen())
        return;
    const qint64 start = shell::ParseIntegerText(CodigoInicial->text());
    const qint64 count = shell::ParseIntegerText(QtdeRequerida->text());
    const int size = int(shell::ParseIntegerText(TamanhoSerial->text()));
    if (editing(s)) {
        if (s.state() == db::DatasetState::Insert && txt(s, u"CODIGOBARRA"_s).trimmed().isEmpty())
            s.cancel();
        else
            SerieSalvarClick();
    }
    // Each serial is saved by the module's rules; the first refused ends
    // the run, the ones before it staying saved.
    for (qint64 i = 0; i < count; ++i) {
        s.append();
        s.fieldByName(u"EMPRESA"_s).setAsString(txt(module->Venda(), u"EMPRESA"_s));
        const qint64 value = start + i;
        s.fieldByName(u"CODIGOBARRA"_s).setAsString(size > 0 ? shell::FormatZeroPadded(value, size) : QString::number(value));
        SerieSalvarClick();
    }
    serieModel->reload();
    DbgSerie->setFocus();
}

} // namespace stock::internal
