#pragma once
// The archive screen: old ledger, cash-book and stock-movement rows moved to
// their history tables ("Enviar para Histórico") and back ("Trazer do
// Histórico"), by kind, period and company.
#include "platform/ui/screen.h"
#include <QDateTime>
#include <QString>
#include <functional>
#include <map>
#include <vector>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace shell {
class HubContext;
}

namespace admin::internal {

class TArquivamento : public ui::Screen {
    Q_OBJECT
public:
    explicit TArquivamento(shell::HubContext& hub, QWidget* parent = nullptr);

    // Sets the caption ("Enviar para Histórico" or "Trazer do Histórico"),
    // places and fills the screen and shows it modally.
    void MostraArquivarAtivar(int offset, const QString& caption);
    // The same without the modal show.
    void prepare(int offset, const QString& caption);
    void SigaHistoricoClick();

    // The lines of the documents a move takes, and their own status texts.
    struct Lines {
        QString source;
        QString target;
        QString copying;
        QString deleting;
    };
    // Moves the rows of `source` that meet `condition` into `target` on the
    // network database in one transaction: the rows' Recnos are read under
    // lock, the copy takes the columns both tables have (every row a new
    // Recno in `target`) and the delete removes exactly those Recnos; it
    // commits only when both counts match the rows read, else everything is
    // rolled back and `error` says why. With `lines`, the rows are documents
    // and the lines of each, in every table of `lines` (its number and
    // company, or its number and no company where no other company's
    // document holds that number), move with them in the same transaction. A value the target's
    // column would cut (a longer text, a larger number) moves nothing.
    // `copying` and `deleting` are shown in the hub's status panel before
    // each statement.
    bool MoveRows(const QString& source, const QString& target, const QString& condition, const QString& copying,
                  const QString& deleting, QString& error, int* moved = nullptr, const std::vector<Lines>& lines = {});

    QString FiltroHistorico;
    QDateTime InicioHistorico;

    QTabWidget* Paginas;
    QListWidget* ListaFinanceiro;
    QListWidget* ListaCaixa;
    QListWidget* ListaEstoque;
    QListWidget* ListaProducao;
    QListWidget* ListaDental;
    QGroupBox* Periodo;
    QLineEdit* HistoricoInicio;
    QLineEdit* HistoricoFim;
    QComboBox* CbEmpresaHst;
    QPushButton* Siga;
    QPushButton* Esc;

private:
    struct Move {
        QString copying;
        QString deleting;
        QString source;
        QString target;
        QString condition;  // empty: FiltroHistorico
        std::vector<Lines> lines;  // a document's lines that go with it
    };
    struct Run {
        QString startLine;
        QString endText;
        QString success;
        bool elapsedInStartLine = false;
        bool endLine = true;       // the end line in the audit log
        bool closes = true;        // the screen closes after the success box
        QString operation;         // empty: by the direction
    };
    bool bringingBack() const;
    bool ticked(QListWidget* list, const QString& item) const;
    QString period(const QString& column) const;
    QString companyClause() const;
    void refuse(const QString& text, QListWidget* list);
    // The shared run: start line, moves in order (stopping at a failure),
    // end line, success box and close.
    // Answers whether every move went through.
    bool run(const Run& texts, const std::vector<Move>& moves);

    void EnviarContas();
    void TrazerContas();
    void EnviarCaixa();
    void TrazerCaixa();
    void EnviarMovimento();
    void TrazerMovimento();
    // The stock page in the screen's direction.
    void movimento();
    // The production page in either direction, and the dental records.
    void producao(bool back);
    void tratamentos(bool back);
    // The dental page sent (or brought back with `back`): the finished
    // agenda by the moves `agendaMoves` makes once the filter is set, then
    // the ticked treatments.
    void dental(bool back, const Run& texts, const std::function<std::vector<Move>()>& agendaMoves);
    void EnviarProducao();
    void TrazerProducao();
    void ArquivarDental();
    void AtivarDental();
    // The agenda condition and the treatment condition of the dental page.
    QString agendaCondition() const;
    QString treatmentCondition(bool archiving) const;
    bool dentalTicked();

    shell::HubContext& hub_;
    // What a move copies from one table into another: the target's columns,
    // the select list, and the conditions on a source row whose value the
    // target would cut.
    struct SharedColumns {
        struct Cut {
            QString column;
            QString condition;
            QString what;
        };
        QString columns;
        QString values;
        std::vector<Cut> cuts;
    };
    // By "source>target", read once per screen (a map: what it hands out
    // stays where it is while others are added).
    const SharedColumns* sharedColumns(const QString& source, const QString& target, QString& error);
    std::map<QString, SharedColumns> sharedColumns_;
};

} // namespace admin::internal
