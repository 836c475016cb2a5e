#pragma once
// The activity statistics of a period: what waits unseen, unacknowledged
// and open, what was concluded and created, the kinds of activity, the
// average time per company and per responsible, and the ranking of the
// users by points of concluded work per day. Every figure is counted by the
// server in scratch tables of this run, dropped before the next run and on
// close.
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace shell {
class HubContext;
}

namespace comms::internal {

struct CountRow {
    QString name;
    int rank = 0;
    double qtde = 0;
};

struct Counted {
    std::vector<CountRow> rows;  // largest count first
    double total = 0;
    QString title;
};

struct TimeRow {
    QString name;  // company or responsible
    double qtde = 0, aberto = 0, duracao = 0;
    QString tempo;
};

struct RankRow {
    int posicao = 0;
    QString apelido;
    int criacao = 0, naociente = 0, pendente = 0, concluido = 0, pontuacao = 0;
    double media = 0;
};

struct SpeedResult {
    Counted naoCiente, naoVisto, pendente, concluido, criacao, atividades, automacao;
    std::vector<TimeRow> companies, responsibles;
    qint64 average = 0;  // seconds
    QString averageTitle, companyCaption;
    std::vector<RankRow> ranking;
    QString rankingTitle;
    QString averageTable;  // the per-activity working table, for the responsible's list
};

class SpeedStats {
public:
    explicit SpeedStats(shell::HubContext& hub) : hub_(hub) {}
    // Drops what the previous run left, then counts the period.
    SpeedResult run(const QDateTime& start, const QDateTime& end, const std::function<void(const QString&)>& announce = {});
    // Drops every scratch table of the last run (of any window of this run).
    void dropAll();
    static QStringList& remembered();

private:
    QString scratch();
    void exec(const QString& sql);
    Counted counted(const QString& rows, const QString& column, const QString& title, bool capitalise = false);
    void averageTime(SpeedResult& r, const QString& start, const QString& end);
    void ranking(SpeedResult& r, const QDateTime& start, const QDateTime& end);
    std::vector<TimeRow> timeRows(const QString& table, const QString& column);
    shell::HubContext& hub_;
    QString automation_;
    QString now_;
    QHash<QString, int> points_;  // per responsible, of the concluded step  // the working moment as an SQL literal
};

}  // namespace comms::internal
