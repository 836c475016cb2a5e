#include "admin/backup/arquivamento.h"
#include "data/documentkinds.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/cursor.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/context.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/datasetlists.h"
#include "shell/hub/panels.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/ui/color.h"
#include "shell/routines/conversions.h"
#include "shell/cfg.h"
#include <QComboBox>
#include <QRegularExpression>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

namespace admin::internal {

namespace {

const QString kBringBack = QStringLiteral("Trazer do Histórico");
const QString kKeep = QStringLiteral(" ( Não Interrompa !!! )");

QListWidget* checkList(QWidget* parent, const char* name, const QStringList& items)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(QLatin1String(name));
    for (const QString& text : items) {
        auto* item = new QListWidgetItem(text, list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    return list;
}

QString joinedTerms(const QStringList& terms)
{
    return QLatin1Char('(') + terms.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

} // namespace

TArquivamento::TArquivamento(shell::HubContext& hub, QWidget* parent) : ui::Screen(parent), hub_(hub)
{
    setObjectName(QStringLiteral("Arquivamento"));
    auto* layout = new QVBoxLayout(this);
    Paginas = new QTabWidget(this);
    Paginas->setObjectName(QStringLiteral("Paginas"));
    ListaFinanceiro = checkList(this, "ListaFinanceiro",
                                {QStringLiteral("Contas Pagas"), QStringLiteral("Contas Recebidas"), QStringLiteral("Comissões Pagas"),
                                 QStringLiteral("Apenas Conciliado")});
    ListaCaixa = checkList(this, "ListaCaixa", {QStringLiteral("Movimento de Caixa")});
    ListaEstoque = checkList(
        this, "ListaEstoque",
        {QStringLiteral("Compra"), QStringLiteral("Devolução do Cliente"), QStringLiteral("Devolução pro Fornecedor"),
         QStringLiteral("Entrada Interna"), QStringLiteral("Expedição"), QStringLiteral("Frete"), QStringLiteral("Nota Cancelada"),
         QStringLiteral("Ordem de Serviço"), QStringLiteral("Pedido de Cliente"), QStringLiteral("Pedido pro Fornecedor"),
         QStringLiteral("Saída Interna"), QStringLiteral("Transportes"), QStringLiteral("Venda")});
    Paginas->addTab(ListaFinanceiro, QStringLiteral("Financeiro"));
    Paginas->addTab(ListaCaixa, QStringLiteral("Caixa"));
    Paginas->addTab(ListaEstoque, QStringLiteral("Estoque"));
    ListaProducao = checkList(this, "ListaProducao", {QStringLiteral("Ordem de Produção")});
    ListaDental = checkList(this, "ListaDental",
                            {QStringLiteral("Agenda Concluída"), QStringLiteral("Tratamentos"), QStringLiteral("Odontograma"),
                             QStringLiteral("Laudo")});
    Paginas->addTab(ListaProducao, QStringLiteral("Produção"));
    Paginas->addTab(ListaDental, QStringLiteral("Dental"));
    Paginas->setCurrentWidget(ListaFinanceiro);
    layout->addWidget(Paginas);
    setMinimumWidth(440);

    Periodo = new QGroupBox(QStringLiteral(" Período Conclusão "), this);
    Periodo->setObjectName(QStringLiteral("Periodo"));
    auto* dates = new QFormLayout(Periodo);
    auto dateEdit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setInputMask(QStringLiteral("99/99/9999"));
        return e;
    };
    HistoricoInicio = dateEdit("HistoricoInicio");
    HistoricoFim = dateEdit("HistoricoFim");
    dates->addRow(QStringLiteral("Início"), HistoricoInicio);
    dates->addRow(QStringLiteral("Fim"), HistoricoFim);
    CbEmpresaHst = new QComboBox(this);
    CbEmpresaHst->setObjectName(QStringLiteral("CbEmpresaHst"));
    auto* companyLabel = new QLabel(QStringLiteral("Empresa"), this);
    companyLabel->setObjectName(QStringLiteral("LbEmpresaHst"));
    dates->addRow(companyLabel, CbEmpresaHst);
    layout->addWidget(Periodo);

    auto* buttons = new QHBoxLayout;
    Siga = new QPushButton(QStringLiteral("&Siga"), this);
    Siga->setObjectName(QStringLiteral("Siga"));
    Esc = new QPushButton(QStringLiteral("Esc"), this);
    Esc->setObjectName(QStringLiteral("Esc"));
    Siga->setAutoDefault(false);
    Esc->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(Siga);
    buttons->addWidget(Esc);
    layout->addLayout(buttons);
    setEscapeButton(Esc);
    connect(Siga, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { SigaHistoricoClick(); }); });
    connect(Esc, &QPushButton::clicked, this, &QWidget::close);
}

void TArquivamento::prepare(int offset, const QString& caption)
{
    setWindowTitle(caption);
    adjustSize();
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        const int top = shell::cfg::text(hub_.settings, shell::cfg::Altura).toInt();
        const QRect r = s->availableGeometry();
        move((r.width() - width()) / 2 + offset / 2, (r.height() - top - height()) / 2 + top);
    }
    // The user's visible companies, after a blank entry that means all.
    hub_.lists().FillComboFromTable(CbEmpresaHst, hub_.Tmp, QStringLiteral("empresav"), QStringLiteral("Descricao"), QString(), QString(),
                            true, true);
    const bool multi = shell::cfg::text(hub_.settings, shell::cfg::MultiEmpresa) == QLatin1String("S");
    CbEmpresaHst->setVisible(multi);
    if (auto* label = findChild<QLabel*>(QStringLiteral("LbEmpresaHst")))
        label->setVisible(multi);
}

void TArquivamento::MostraArquivarAtivar(int offset, const QString& caption)
{
    prepare(offset, caption);
    exec();
}

bool TArquivamento::bringingBack() const { return windowTitle() == kBringBack; }

bool TArquivamento::ticked(QListWidget* list, const QString& item) const
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text() == item)
            return list->item(i)->checkState() == Qt::Checked;
    return false;
}

QString TArquivamento::period(const QString& column) const
{
    return column + QStringLiteral(">=") + shell::FormatSqlDate(HistoricoInicio->text()) + QStringLiteral(" and ") + column
        + QStringLiteral("<=") + shell::FormatSqlDate(HistoricoFim->text());
}

QString TArquivamento::companyClause() const
{
    // The blank entry, an untouched or a hidden combo: every company.
    const QString company = CbEmpresaHst->isHidden() ? QString() : CbEmpresaHst->currentText().trimmed();
    return company.isEmpty() ? QString() : QStringLiteral(" and Empresa=") + hub_.ZivaraRede.quote(company);
}

void TArquivamento::refuse(const QString& text, QListWidget* list)
{
    ui::ShowMessageBox(text, QStringLiteral("Atenção"), QStringLiteral("OK"));
    list->setFocus();
}

void TArquivamento::SigaHistoricoClick()
{
    shell::ValidateDateText(HistoricoInicio->text(), QStringLiteral("a data Início"), HistoricoInicio);
    shell::ValidateDateText(HistoricoFim->text(), QStringLiteral("a data Fim"), HistoricoFim);
    FiltroHistorico.clear();
    const QString nickname = shell::cfg::get(hub_.settings, shell::cfg::ApelidoUsuario);
    const QString opening = nickname + QStringLiteral(", Você está realizando uma operação que requer toda a sua atenção, pois ");
    const QString text = bringingBack()
        ? opening + QStringLiteral("no Ativamento, todos os dados na faixa definida por você serão transferidos do Histórico para o Ativo. Posso Continuar ?")
        : opening + QStringLiteral("no Arquivamento, todos os dados na faixa definida por você serão transferidos do Ativo para o Histórico. Posso Continuar ?");
    if (ui::ShowMessageBox(text, QStringLiteral("Atenção"), QStringLiteral("ERRO1"), 0, ui::clYellow) == QLatin1String("NAO"))
        return;
    InicioHistorico = QDateTime::currentDateTime();
    QWidget* page = Paginas->currentWidget();
    if (page == ListaFinanceiro)
        bringingBack() ? TrazerContas() : EnviarContas();
    else if (page == ListaCaixa)
        bringingBack() ? TrazerCaixa() : EnviarCaixa();
    else if (page == ListaEstoque)
        bringingBack() ? TrazerMovimento() : EnviarMovimento();
    else if (page == ListaProducao)
        bringingBack() ? TrazerProducao() : EnviarProducao();
    else if (page == ListaDental)
        bringingBack() ? AtivarDental() : ArquivarDental();
}

namespace {

// A column's type as the server shows it ("varchar(30)", "double(16,4)").
struct ColumnType {
    QString name;
    QString base;
    int length = 0;  // the text's characters, or the number's digits
    int places = 0;  // the number's decimal places
    bool sized = false;
};

ColumnType columnType(const QString& name, const QString& type)
{
    static const QRegularExpression shape(QStringLiteral("^([a-z]+)\\s*(?:\\((\\d+)(?:,(\\d+))?\\))?"));
    ColumnType out;
    out.name = name;
    const QRegularExpressionMatch m = shape.match(type.trimmed().toLower());
    out.base = m.captured(1);
    out.sized = !m.captured(2).isEmpty();
    out.length = m.captured(2).toInt();
    out.places = m.captured(3).toInt();
    return out;
}

bool isText(const ColumnType& t) { return t.base == QLatin1String("varchar") || t.base == QLatin1String("char"); }
bool isDecimalNumber(const ColumnType& t)
{
    return t.base == QLatin1String("double") || t.base == QLatin1String("decimal") || t.base == QLatin1String("float");
}

// The condition that holds on a row of the source whose value the target's
// column would cut, with what it cuts; empty when the target holds whatever
// the source's column can.
std::pair<QString, QString> cutOf(const ColumnType& source, const ColumnType& target)
{
    const QString column = QLatin1Char('`') + target.name + QLatin1Char('`');
    if (isText(target) && target.sized) {
        if (isText(source) && source.sized && source.length <= target.length)
            return {};
        return {QStringLiteral("char_length(") + column + QStringLiteral(") > ") + QString::number(target.length),
                QStringLiteral("textos maiores que os %1 caracteres").arg(target.length)};
    }
    if (isDecimalNumber(target) && target.sized && isDecimalNumber(source)) {
        QStringList terms;
        if (!source.sized || source.length - source.places > target.length - target.places)
            terms << QStringLiteral("abs(") + column + QStringLiteral(") >= 1e") + QString::number(target.length - target.places);
        if (!source.sized || source.places > target.places)
            terms << column + QStringLiteral(" <> round(") + column + QStringLiteral(", ") + QString::number(target.places) + QLatin1Char(')');
        if (terms.isEmpty())
            return {};
        return {QLatin1Char('(') + terms.join(QStringLiteral(" or ")) + QLatin1Char(')'),
                QStringLiteral("valores que não cabem nos %1 dígitos com %2 decimais").arg(target.length).arg(target.places)};
    }
    return {};
}

} // namespace

const TArquivamento::SharedColumns* TArquivamento::sharedColumns(const QString& source, const QString& target, QString& error)
{
    // The columns both tables have, in the target's order; Recno is new.
    // The shared columns of a pair are read once per screen: the per-order
    // moves ask for the same pairs again and again.
    const QString pair = source + QLatin1Char('>') + target;
    if (const auto known = sharedColumns_.find(pair); known != sharedColumns_.end())
        return &known->second;
    db::Connection& c = hub_.ZivaraRede;
    // Each table's own column list, not a join over the server's catalogue:
    // the catalogue is read while other sessions create and drop tables, and
    // its join then fails now and then.
    auto columnsOf = [&c](const QString& table, std::vector<ColumnType>& columns, QString& why) {
        db::Query q(&c);
        if (!q.open(QStringLiteral("show columns from ") + table)) {
            why = q.lastErrorText();
            return false;
        }
        for (q.first(); !q.eof(); q.next())
            columns.push_back(columnType(q.field(0).asString().toLower(), q.field(1).asString()));
        return true;
    };
    std::vector<ColumnType> sourceColumns, targetColumns;
    if (!columnsOf(source, sourceColumns, error) || !columnsOf(target, targetColumns, error))
        return nullptr;
    SharedColumns shared;
    QStringList names, expressions;
    for (const ColumnType& t : targetColumns) {
        const auto s = std::find_if(sourceColumns.begin(), sourceColumns.end(), [&](const ColumnType& x) { return x.name == t.name; });
        if (s == sourceColumns.end())
            continue;
        names << QLatin1Char('`') + t.name + QLatin1Char('`');
        expressions << (t.name == QLatin1String("recno") ? QStringLiteral("null") : QLatin1Char('`') + t.name + QLatin1Char('`'));
        if (t.name == QLatin1String("recno"))
            continue;
        if (const auto [condition, what] = cutOf(*s, t); !condition.isEmpty())
            shared.cuts.push_back({t.name, condition, what});
    }
    if (names.isEmpty()) {
        error = QStringLiteral("tabelas sem colunas em comum: ") + source + QStringLiteral(", ") + target;
        return nullptr;
    }
    shared.columns = names.join(QLatin1Char(','));
    shared.values = expressions.join(QLatin1Char(','));
    return &sharedColumns_.emplace(pair, std::move(shared)).first->second;
}

bool TArquivamento::MoveRows(const QString& source, const QString& target, const QString& condition, const QString& copying,
                             const QString& deleting, QString& error, int* moved, const std::vector<Lines>& lines)
{
    db::Connection& c = hub_.ZivaraRede;
    if (moved)
        *moved = 0;
    struct Move {
        QString source, target, copying, deleting;
        const SharedColumns* shared = nullptr;
        QStringList recnos;
    };
    std::vector<Move> parts{{source, target, copying, deleting}};
    for (const Lines& l : lines)
        parts.push_back({l.source, l.target, l.copying, l.deleting});
    for (Move& part : parts)
        if (!(part.shared = sharedColumns(part.source, part.target, error)))
            return false;
    db::WriteTransaction transaction(c);
    if (!transaction.active()) {
        error = c.lastErrorText();
        return false;
    }
    auto fail = [&](const QString& why) {
        error = why;
        transaction.rollback();
        return false;
    };
    constexpr qsizetype batch = 5000;
    auto recnoList = [&](const QStringList& recnos, qsizetype from) { return recnos.mid(from, batch).join(QLatin1Char(',')); };
    {
        db::Query rows(&c);
        if (!rows.open(QStringLiteral("select recno from ") + source + QStringLiteral(" where ") + condition
                       + QStringLiteral(" order by recno for update")))
            return fail(rows.lastErrorText());
        for (rows.first(); !rows.eof(); rows.next())
            parts[0].recnos << QString::number(rows.field(0).asInteger());
    }
    // A document's lines go with it: those of its number and company, or of
    // its number and no company where no other company's document holds
    // that number (such a line may be either's: it stays), whatever their
    // own columns say.
    for (size_t part = 1; part < parts.size(); ++part) {
        std::set<qint64> found;
        const QStringList& headers = parts[0].recnos;
        for (qsizetype i = 0; i < headers.size(); i += batch) {
            db::Query rows(&c);
            if (!rows.open(QStringLiteral("select l.recno from ") + parts[part].source + QStringLiteral(" l join ") + source
                           + QStringLiteral(" h on h.numero=l.numero and (l.empresa=h.empresa or (coalesce(l.empresa,'')='' and "
                                            "not exists (select 1 from ")
                           + source
                           + QStringLiteral(" o where o.numero=h.numero and coalesce(o.empresa,'')<>coalesce(h.empresa,''))))"
                                            " where h.recno in (")
                           + recnoList(headers, i) + QStringLiteral(") for update")))
                return fail(rows.lastErrorText());
            for (rows.first(); !rows.eof(); rows.next())
                found.insert(rows.field(0).asInteger());
        }
        for (const qint64 recno : found)
            parts[part].recnos << QString::number(recno);
    }
    // A value the target cannot hold whole stops the move before anything
    // is copied: it would be cut there and its original deleted.
    for (const Move& part : parts)
        for (const SharedColumns::Cut& cut : part.shared->cuts)
            for (qsizetype i = 0; i < part.recnos.size(); i += batch) {
                db::Query rows(&c);
                if (!rows.open(QStringLiteral("select 1 from ") + part.source + QStringLiteral(" where recno in (")
                               + recnoList(part.recnos, i) + QStringLiteral(") and ") + cut.condition + QStringLiteral(" limit 1")))
                    return fail(rows.lastErrorText());
                if (!rows.isEmpty())
                    return fail(QStringLiteral("o campo ") + cut.column + QStringLiteral(" de ") + part.source + QStringLiteral(" tem ")
                                + cut.what + QStringLiteral(" do campo em ") + part.target
                                + QStringLiteral("; atualize o Sistema (a atualização alarga o campo) ou corrija esses valores, "
                                                 "e tente de novo"));
            }
    for (const Move& part : parts) {
        hub_.panels().ShowStatusPanel(part.copying);
        qint64 copied = 0;
        for (qsizetype i = 0; i < part.recnos.size(); i += batch) {
            const db::ExecResult r = c.execute(QStringLiteral("insert into ") + part.target + QStringLiteral(" (") + part.shared->columns
                                               + QStringLiteral(") select ") + part.shared->values + QStringLiteral(" from ") + part.source
                                               + QStringLiteral(" where recno in (") + recnoList(part.recnos, i)
                                               + QStringLiteral(") order by recno"));
            if (!r.ok)
                return fail(c.lastErrorText());
            copied += qint64(r.affectedRows);
        }
        if (copied != part.recnos.size())
            return fail(part.source + QStringLiteral(": %1 linhas lidas, %2 copiadas").arg(part.recnos.size()).arg(copied));
    }
    for (const Move& part : parts) {
        hub_.panels().ShowStatusPanel(part.deleting);
        qint64 deleted = 0;
        for (qsizetype i = 0; i < part.recnos.size(); i += batch) {
            const db::ExecResult r = c.execute(QStringLiteral("delete from ") + part.source + QStringLiteral(" where recno in (")
                                               + recnoList(part.recnos, i) + QLatin1Char(')'));
            if (!r.ok)
                return fail(c.lastErrorText());
            deleted += qint64(r.affectedRows);
        }
        if (deleted != part.recnos.size())
            return fail(part.source + QStringLiteral(": %1 linhas lidas, %2 apagadas").arg(part.recnos.size()).arg(deleted));
    }
    if (!transaction.commit())
        return fail(transaction.error());
    if (moved)
        *moved = int(parts[0].recnos.size());
    return true;
}

bool TArquivamento::run(const Run& texts, const std::vector<Move>& moves)
{
    const QString operation =
        !texts.operation.isEmpty() ? texts.operation : bringingBack() ? QStringLiteral("Ativamento") : QStringLiteral("Arquivamento");
    {
        const ui::WaitCursor wait;
        hub_.auditLog().WriteAuditLog(operation, texts.startLine + FiltroHistorico
                                          + (texts.elapsedInStartLine ? QStringLiteral("(Duração=") + shell::FormatElapsedSince(InicioHistorico)
                                                                            + QLatin1Char(')')
                                                                      : QString()));
        for (const Move& m : moves) {
            QString error;
            const QString condition = m.condition.isEmpty() ? FiltroHistorico : m.condition;
            const bool withLines = !m.lines.empty();
            if (!MoveRows(m.source, m.target, condition, m.copying, m.deleting, error, nullptr, m.lines)) {
                QStringList sources{m.source}, targets{m.target};
                for (const Lines& l : m.lines) {
                    sources << l.source;
                    targets << l.target;
                }
                const QString tables = sources.join(QStringLiteral(" e ")) + QStringLiteral(" para ") + targets.join(QStringLiteral(" e "));
                hub_.panels().ShowStatusPanel(QString());
                hub_.auditLog().WriteAuditLog(operation, QStringLiteral("Falha ao transferir ") + tables + QStringLiteral(", nada foi apagado: ")
                                                  + error + QStringLiteral(" Condição: ") + condition);
                ui::ShowMessageBox(shell::cfg::get(hub_.settings, shell::cfg::ApelidoUsuario) + QStringLiteral(", não foi possível transferir ")
                                       + tables
                                       + (withLines ? QStringLiteral(", nenhum registro destas tabelas foi movido: ")
                                                    : QStringLiteral(", nenhum registro desta tabela foi movido: "))
                                       + error + QStringLiteral(", Operação Abortada !!!"),
                                   QStringLiteral("Atenção"), QStringLiteral("ERRO"), 0, ui::clRed);
                return false;
            }
        }
        hub_.panels().ShowStatusPanel(QString());
    }
    const QString elapsed = shell::FormatElapsedSince(InicioHistorico);
    if (texts.endLine)
        hub_.auditLog().WriteAuditLog(operation, texts.endText + FiltroHistorico + QStringLiteral("(Duração=") + elapsed + QLatin1Char(')'));
    ui::ShowMessageBox(texts.success, QStringLiteral("Sucesso (Duração=") + elapsed + QLatin1Char(')'), QStringLiteral("OK"));
    if (texts.closes)
        close();
    return true;
}

void TArquivamento::EnviarContas()
{
    QStringList kinds;
    if (ticked(ListaFinanceiro, QStringLiteral("Contas Pagas")))
        kinds << QStringLiteral("Tipo=3");
    if (ticked(ListaFinanceiro, QStringLiteral("Contas Recebidas")))
        kinds << QStringLiteral("Tipo=4");
    if (ticked(ListaFinanceiro, QStringLiteral("Comissões Pagas")))
        kinds << QStringLiteral("Tipo=6");
    if (kinds.isEmpty())
        return refuse(QStringLiteral("Defina primeiro o tipo de dados a Enviar para o Histórico (Pagas, Recebidas, Comissão), Operação Abortada !!!"),
                      ListaFinanceiro);
    FiltroHistorico = joinedTerms(kinds);
    if (ticked(ListaFinanceiro, QStringLiteral("Apenas Conciliado")))
        FiltroHistorico += QStringLiteral(" and Conciliado='SIM'");
    FiltroHistorico += QStringLiteral(" and ") + period(QStringLiteral("DataPagamento")) + companyClause();
    run({QStringLiteral("Começo do Arquivamento de Lançamentos de Contas Realizadas."), QStringLiteral("Fim do Arquivamento de Lançamentos de Contas Realizadas."),
         QStringLiteral("Arquivamento de Lançamentos de Contas Realizadas com Sucesso !!!")},
        {{QStringLiteral("Enviando Lançamento de Contas para Histórico - 1/2") + kKeep,
          QStringLiteral("Apagando Lançamento de Contas do Ativo - 2/2") + kKeep, QStringLiteral("recpag"), QStringLiteral("hstconta")}});
}

void TArquivamento::TrazerContas()
{
    QStringList kinds;
    if (ticked(ListaFinanceiro, QStringLiteral("Contas Pagas")))
        kinds << QStringLiteral("(Tipo=3 or Tipo=1)");
    if (ticked(ListaFinanceiro, QStringLiteral("Contas Recebidas")))
        kinds << QStringLiteral("(Tipo=4 or Tipo=2)");
    if (ticked(ListaFinanceiro, QStringLiteral("Comissões Pagas")))
        kinds << QStringLiteral("(Tipo=6 or Tipo=5)");
    if (kinds.isEmpty())
        return refuse(QStringLiteral("Defina primeiro o tipo de dados a Trazer do Histórico (Pagas, Recebidas, Comissão), Operação Abortada !!!"),
                      ListaFinanceiro);
    // Rows without a payment date come back with the period, of the chosen
    // kinds and company only.
    FiltroHistorico = joinedTerms(kinds) + QStringLiteral(" and ((DataPagamento between ")
        + shell::FormatSqlDate(HistoricoInicio->text()) + QStringLiteral(" and ") + shell::FormatSqlDate(HistoricoFim->text())
        + QStringLiteral(") or DataPagamento is null)") + companyClause();
    run({QStringLiteral("Começo do Ativamento de Lançamentos de Contas Realizadas."), QStringLiteral("Fim do Ativamento de Lançamentos de Contas Realizadas."),
         QStringLiteral("Ativamento de Lançamentos de Contas Realizada com Sucesso !!!"), true},
        {{QStringLiteral("Ativando Lançamento de Contas - 1/2") + kKeep,
          QStringLiteral("Apagando Lançamento de Contas do Histórico - 2/2") + kKeep, QStringLiteral("hstconta"), QStringLiteral("recpag")}});
}

void TArquivamento::EnviarCaixa()
{
    if (!ticked(ListaCaixa, QStringLiteral("Movimento de Caixa")))
        return refuse(QStringLiteral("Defina primeiro o tipo de dados a Enviar para o Histórico de Caixa, Operação Abortada !!!"), ListaCaixa);
    FiltroHistorico = period(QStringLiteral("DataEmissao")) + companyClause();
    run({QStringLiteral("Começo do Arquivamento de Movimento de Caixa."), QStringLiteral("Fim do Arquivamento de Movimento de Caixa."),
         QStringLiteral("Arquivamento de Movimento de Caixa Realizada com Sucesso !!!")},
        {{QStringLiteral("Enviando Movimento de Caixa para Histórico - 1/2") + kKeep,
          QStringLiteral("Apagando Movimento de Caixa Ativo - 2/2") + kKeep, QStringLiteral("caixa"), QStringLiteral("caixahst")}});
}

void TArquivamento::TrazerCaixa()
{
    if (!ticked(ListaCaixa, QStringLiteral("Movimento de Caixa")))
        return refuse(QStringLiteral("Defina primeiro o tipo de dados para Trazer do Histórico de Caixa, Operação Abortada !!!"), ListaCaixa);
    FiltroHistorico = period(QStringLiteral("DataEmissao")) + companyClause();
    run({QStringLiteral("Começo do Ativamento de Movimento de Caixa."), QStringLiteral("Fim do Ativamento de Movimento de Caixa Histórico."),
         QStringLiteral("Ativamento de Movimento de Caixa Histórico Realizada com Sucesso !!!")},
        {{QStringLiteral("Ativando Movimento de Caixa - 1/2") + kKeep,
          QStringLiteral("Apagando Movimento de Caixa do Histórico - 2/2") + kKeep, QStringLiteral("caixahst"), QStringLiteral("caixa")}});
}

namespace {
using MK = data::MovementKind;
// The stock page's kinds, in the order their terms are joined.
const std::pair<const char*, MK> kStockKinds[] = {
    {"Ordem de Serviço", MK::OS},          {"Venda", MK::Venda},
    {"Transportes", MK::Transporte},       {"Frete", MK::Frete},
    {"Compra", MK::Compra},                {"Entrada Interna", MK::EntradaInterno},
    {"Saída Interna", MK::SaidaInterno},   {"Pedido de Cliente", MK::Pedido},
    {"Devolução do Cliente", MK::DevolucaoCliente}, {"Devolução pro Fornecedor", MK::DevolucaoFornecedor},
    {"Pedido pro Fornecedor", MK::PedidoFornecedor}, {"Nota Cancelada", MK::VendaCancelada},
    {"Expedição", MK::Expedicao},
};
} // namespace

void TArquivamento::movimento()
{
    QStringList kinds;
    bool documents = false;
    for (const auto& [item, kind] : kStockKinds)
        if (ticked(ListaEstoque, QString::fromUtf8(item))) {
            kinds << data::kindIn({kind}, u"Tipo");
            documents = documents || !data::documentKind(kind).serviceTables();
        }
    if (kinds.isEmpty())
        return refuse(QStringLiteral("Defina primeiro o tipo de dados (Venda, Compra, Pedido), Operação Abortada !!!"), ListaEstoque);
    FiltroHistorico = joinedTerms(kinds) + QStringLiteral(" and ") + period(QStringLiteral("Data")) + companyClause();
    const bool back = bringingBack();
    std::vector<Move> moves;
    // Each kind's tables and their archive twins, as the kind table keeps
    // them: the documents of the period go with their lines, in one move.
    const auto twins = [&](const data::DocumentKind& k, const QString& status, const QString& headerStep, const QString& linesStep,
                           const QString& headerDelete, const QString& linesDelete) {
        const QString active[2] = {k.headerTable(false), k.lineTable(false)}, archived[2] = {k.headerTable(true), k.lineTable(true)};
        const auto text = [&](const QString& own) -> const QString& { return status.isEmpty() ? own : status; };
        moves.push_back({text(headerStep), text(headerDelete), back ? archived[0] : active[0], back ? active[0] : archived[0], {},
                         {{back ? archived[1] : active[1], back ? active[1] : archived[1], text(linesStep), text(linesDelete)}}});
    };
    if (ticked(ListaEstoque, QStringLiteral("Ordem de Serviço")))
        twins(data::documentKind(MK::OS),
              back ? QStringLiteral("Ativando Ordem de Serviço") + kKeep : QStringLiteral("Enviando Ordem de Serviço para Histórico") + kKeep,
              {}, {}, {}, {});
    if (documents) {
        if (back)
            twins(data::documentKind(MK::Venda), {},
                  QStringLiteral("Enviando Cabeçalho da Venda Histórico para Ativo - 1/4") + kKeep,
                  QStringLiteral("Enviando Detalhe da Venda Histórico para Ativo - 3/4") + kKeep,
                  QStringLiteral("Apagando Cabeçalho da Venda Histórico - 2/4") + kKeep,
                  QStringLiteral("Apagando Detalhe da Venda Histórico - 4/4") + kKeep);
        else
            twins(data::documentKind(MK::Venda), {},
                  QStringLiteral("Enviando Cabeçalho da Venda para Histórico - 1/4") + kKeep,
                  QStringLiteral("Enviando Detalhe da Venda para Histórico - 3/4") + kKeep,
                  QStringLiteral("Apagando Cabeçalho da Venda do Ativo - 2/4") + kKeep,
                  QStringLiteral("Apagando Detalhe da Venda do Ativo - 4/4") + kKeep);
    }
    if (back)
        run({QStringLiteral("Começo do Ativamento de Movimento de Estoque."), QStringLiteral("Fim do Ativamento de Movimento de Estoque."),
            QStringLiteral("Ativamento de Movimento de Estoque Realizado com Sucesso !!!")},
            moves);
    else
        run({QStringLiteral("Começo do Arquivamento de Movimento de Estoque."), QStringLiteral("Fim do Arquivamento de Movimento de Estoque."),
            QStringLiteral("Arquivamento de Movimento de Estoque Realizado com Sucesso !!!"), true},
            moves);
}

void TArquivamento::EnviarMovimento() { movimento(); }

void TArquivamento::TrazerMovimento() { movimento(); }

} // namespace admin::internal

namespace admin::internal {

namespace {
// The dental weekday tables in the order the archive visits them.
const char* const kWeekdays[] = {"segunda", "terca", "quarta", "quinta", "sexta", "sabado", "domingo"};
// A (live, history) pair of tables as (source, target) of a move.
std::pair<QString, QString> pairOf(bool back, const char* live, const char* history)
{
    return back ? std::pair{QString::fromLatin1(history), QString::fromLatin1(live)}
                : std::pair{QString::fromLatin1(live), QString::fromLatin1(history)};
}
// A (live, history) pair of a document's line tables, read the same way,
// with the status shown while they move.
TArquivamento::Lines linesOf(bool back, const char* live, const char* history, const QString& status)
{
    const auto [source, target] = pairOf(back, live, history);
    return {source, target, status, status};
}
// By dayofweek(): Sunday is 1.
const char* const kByDayOfWeek[] = {"domingo", "segunda", "terca", "quarta", "quinta", "sexta", "sabado"};
} // namespace

void TArquivamento::producao(bool back)
{
    // (live, history) pairs, read in the direction of the move.
    const QString step = back ? QStringLiteral("Ativamento Ordem de Produção - %1/3") + kKeep
                              : QStringLiteral("Arquivando Ordem de Produção - %1/3") + kKeep;
    FiltroHistorico = QStringLiteral("Tipo='Z' and ") + period(QStringLiteral("Data")) + companyClause();
    // The orders with their raw materials, process steps and items, by the
    // rule of a document's lines, in one transaction: nothing of an order is
    // archived while its header stays.
    const auto headers = pairOf(back, "producao", "prodhst");
    const std::vector<Move> moves{{step.arg(3), step.arg(3), headers.first, headers.second, {},
                                   {linesOf(back, "matprima", "matphst", step.arg(1)), linesOf(back, "processo", "prochst", step.arg(1)),
                                    linesOf(back, "produtos", "prodthst", step.arg(2))}}};
    if (back)
        run({QStringLiteral("Começo do Ativamento de Ordem de Produção."), QStringLiteral("Fim do Ativamento de Produção."),
             QStringLiteral("Ativamento de Produção Realizada com Sucesso !!!")},
            moves);
    else
        run({QStringLiteral("Começo do Arquivamento de Ordem de Produção."), QStringLiteral("Fim do Arquivamento de Produção."),
             QStringLiteral("Arquivamento de Produção Realizada com Sucesso !!!")},
            moves);
}

void TArquivamento::EnviarProducao() { producao(false); }

void TArquivamento::TrazerProducao() { producao(true); }

QString TArquivamento::agendaCondition() const
{
    return QStringLiteral("Data>=") + shell::FormatSqlDateTime(HistoricoInicio->text() + QStringLiteral(" 00:00:01"))
        + QStringLiteral(" and Data<=") + shell::FormatSqlDateTime(HistoricoFim->text() + QStringLiteral(" 23:59:59"));
}

QString TArquivamento::treatmentCondition(bool archiving) const
{
    QStringList kinds;
    if (ticked(ListaDental, QStringLiteral("Tratamentos")))
        kinds << QStringLiteral("(Tipo=2)");
    if (ticked(ListaDental, QStringLiteral("Odontograma")))
        kinds << QStringLiteral("(Tipo=3)");
    if (ticked(ListaDental, QStringLiteral("Laudo")))
        kinds << QStringLiteral("(Tipo=4)");
    QString condition = joinedTerms(kinds) + QStringLiteral(" and ") + period(QStringLiteral("Data"));
    if (archiving)
        condition += QStringLiteral(" and conclusao>=") + shell::FormatSqlDateTime(HistoricoInicio->text() + QStringLiteral(" 00:00:01"))
            + QStringLiteral(" and conclusao<=") + shell::FormatSqlDateTime(HistoricoFim->text() + QStringLiteral(" 23:59:59"));
    return condition + companyClause();
}

bool TArquivamento::dentalTicked()
{
    for (int i = 0; i < ListaDental->count(); ++i)
        if (ListaDental->item(i)->checkState() == Qt::Checked)
            return true;
    refuse(QStringLiteral("Defina primeiro o tipo de dados a Arquivar (Agenda, Tratamento, Laudo ou Odontograma), Operação Abortada !!!"),
           ListaDental);
    return false;
}

namespace {
bool treatmentsTicked(QListWidget* list)
{
    for (int i = 1; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            return true;
    return false;
}
} // namespace

void TArquivamento::ArquivarDental()
{
    Run texts{QStringLiteral("Começo do Arquivamento de Agendamento."), QStringLiteral("Fim do Arquivamento de Agendamento."),
              QStringLiteral("Arquivamento de Agendamento Concluído com Sucesso!!!")};
    texts.closes = false;
    dental(false, texts, [this] {
        std::vector<Move> moves;
        for (const char* day : kWeekdays) {
            const QString table = QString::fromLatin1(day);
            if (hub_.sql().IsNetworkTableEmpty(table, QStringLiteral("recno"), QStringLiteral(" where ") + FiltroHistorico))
                continue;
            const QString status = QStringLiteral("Arquivando Agenda - ") + table + kKeep;
            moves.push_back({status, status, table, QStringLiteral("agnhst"), {}});
        }
        return moves;
    });
}

void TArquivamento::AtivarDental()
{
    Run texts{QStringLiteral("Começo do Ativamento de Agendamento."), {},
              QStringLiteral("Ativamento de Agendamento Concluído com Sucesso!!!")};
    texts.endLine = false;
    texts.closes = false;
    dental(true, texts, [this] {
        std::vector<Move> moves;
        for (int d = 1; d <= 7; ++d) {
            const QString status = QStringLiteral("Ativando Agenda - %1/7").arg(d) + kKeep;
            moves.push_back({status, status, QStringLiteral("agnhst"), QString::fromLatin1(kByDayOfWeek[d - 1]),
                             FiltroHistorico + QStringLiteral(" and dayofweek(data)=") + QString::number(d)});
        }
        return moves;
    });
}

void TArquivamento::dental(bool back, const Run& texts, const std::function<std::vector<Move>()>& agendaMoves)
{
    if (!dentalTicked())
        return;
    const bool treatments = treatmentsTicked(ListaDental);
    if (ticked(ListaDental, QStringLiteral("Agenda Concluída"))) {
        FiltroHistorico = agendaCondition();
        if (!run(texts, agendaMoves()))
            return;
    }
    FiltroHistorico.clear();
    if (treatments)
        tratamentos(back);
}

void TArquivamento::tratamentos(bool back)
{
    const QString step = back ? QStringLiteral("Artivamento Tratamento - %1/2") + kKeep
                              : QStringLiteral("Arquivando Tratamento - %1/2") + kKeep;
    FiltroHistorico = treatmentCondition(!back);
    // The records with their lines and photos, by the rule of a document's
    // lines, in one transaction: another company's record of the same number
    // keeps its own, and nothing of a record is archived while it stays.
    const auto records = pairOf(back, "radiog", "radioghst");
    const std::vector<Move> moves{{step.arg(2), step.arg(2), records.first, records.second, {},
                                   {linesOf(back, "radiogdt", "radiogdthst", step.arg(1)), linesOf(back, "fotorad", "fotoradhst", step.arg(1))}}};
    if (!back) {
        run({QStringLiteral("Começo do Arquivamento de Tratamento."), QStringLiteral("Fim do Arquivamento de Tratamento."),
             QStringLiteral("Arquivamento de Tratamento Concluído com Sucesso!!!")},
            moves);
        return;
    }
    Run texts{QStringLiteral("Começo do Artivamento de Tratamento."), QStringLiteral("Fim do Artivamento de Tratamento."),
              QStringLiteral("Artivamento de Tratamento Concluído com Sucesso !!!")};
    texts.operation = QStringLiteral("Artivamento");
    run(texts, moves);
}

} // namespace admin::internal
