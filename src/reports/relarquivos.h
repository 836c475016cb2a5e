#pragma once
// The report data module: the datasets the report centre's reports read
// and fill, each with its design select, its connection and the display
// formats of its amounts, and the master-detail routine a report hooks to
// a master while it prints. Work tables are reached through the run's
// tables, by their logical names.
#include "platform/db/query.h"
#include "reports/selectsql.h"
#include <QHash>
#include <QObject>
#include <QString>
#include <memory>

namespace shell {
class HubContext;
}

namespace reports::internal {

class RunTables;

class TRelArquivos : public QObject {
    Q_OBJECT
public:
    TRelArquivos(shell::HubContext& hub, RunTables& run, QObject* parent = nullptr);
    ~TRelArquivos() override;

    struct Dataset {
        QString name;          // "MoviTot"
        QString table;         // the table it reads (none for a work table)
        QString order;         // the order it is made with, or empty
        QString workTable;     // the logical work table it reads, or empty
        bool scratch = false;  // on the scratch side (a work table)
        std::unique_ptr<db::Query> query;
    };

    // The dataset of a name (any case); null when the module has none.
    db::Query* dataset(const QString& name) const;
    QStringList datasetNames() const;
    // The dataset's select by its clauses, as the run reaches it: a work
    // table's logical name replaced by the run's table.
    SelectSql selectOf(const QString& name) const;
    QString sqlOf(const QString& name) const;
    // The same in another order (its own when `order` is empty): the order
    // replaces the design's, never follows it.
    QString sqlOf(const QString& name, const QString& order) const;
    // Opens the dataset on its select; false when it could not be opened.
    bool open(const QString& name, const QString& order = {});

    // The display format of a field of a dataset ("#,##0.00" for amounts,
    // "dd/mm/yy" for dates), empty when it shows as it stands.
    static QString displayFormat(const QString& dataset, const QString& field);
    // The money mask of the amounts the finance, commission and stock
    // reports fill ("#,##0.00"): the hub's DisplayFinanceiro for the fields
    // that follow the configured decimals, the design mask for the others.
    QString moneyMask(const QString& dataset, const QString& field) const;
    // Decimals of a mask ("#,##0.000" has 3).
    static int decimalsOf(const QString& mask);
    // A value as the field's format shows it.
    QString formatted(const QString& dataset, const QString& field) const;

    // The context the detail selects read: the selected title, the
    // checked model and the ordering chosen.
    QString title;
    bool analytic = false;
    QString ordering;
    bool orderingVisible = true;
    QString tabelaTemp5;

    // The detail of the current row of a master dataset: the dataset it
    // reopens and its select, the group's own rows by the group's key (no
    // dataset when that master has no detail under this title).
    struct Detail {
        QString dataset;
        SelectSql select;
    };
    Detail detailOf(const QString& master) const;
    QString detailSql(const QString& master) const;
    // The next yearly "DC-" document number of the commission postings.
    QString NumeroDocumento();
    // Reopens the detail datasets of the master's current row.
    void RelacaoImpressao(const QString& master);

private:
    shell::HubContext& hub_;
    RunTables& run_;
    std::vector<Dataset> datasets_;
    const Dataset* find(const QString& name) const;
};

} // namespace reports::internal
