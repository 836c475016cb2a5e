#pragma once
// The inclusion of a new activity: the checks of the panel, in their order,
// and the write of the activity with its creator's, responsible's and
// followers' steps, one transaction after the number is drawn.
#include "shell/components/refusal.h"
#include <QString>
#include <QStringList>
#include <optional>

namespace shell {
class HubContext;
}

namespace comms::internal {

// What the inclusion panel holds.
struct NewActivity {
    QString cliente;
    bool privado = false;
    QString atividade, assunto, descricao, documento;
    QString valor = QStringLiteral("0,00");
    QString sistema, versao;
    QString prazo;  // "dd/mm/yyyy hh:mm" as typed; empty: none
    QString prioridade, contato, responsavel;
    QString setor;     // the responsible's sector
    QString situacao;  // the notes gathered on the customer
    QStringList followers;  // the names ticked, in list order
};

// The panel's rows that are shown (the network options hide the others).
struct ShownRows {
    bool assunto = true, documento = true, valor = true, sistemaVersao = false, prazo = true, prioridade = true,
         contato = true;
};

// The control each check takes the user to.
namespace inclusionField {
inline const QString Contato = QStringLiteral("IncluirContato");
inline const QString Prioridade = QStringLiteral("IncluirPrioridade");
inline const QString Assunto = QStringLiteral("IncluirAssunto");
inline const QString Sistema = QStringLiteral("IncluirSistema");
inline const QString Versao = QStringLiteral("IncluirVersao");
inline const QString Atividade = QStringLiteral("IncluirProblema");
inline const QString Prazo = QStringLiteral("IncluirPrazo");
inline const QString Descricao = QStringLiteral("IncluirDescricao");
inline const QString Responsavel = QStringLiteral("IncluirResponsavel");
} // namespace inclusionField

class InclusionRules {
public:
    explicit InclusionRules(shell::HubContext& hub) : hub_(hub) {}

    // The checks of "&Siga", the first failing one answered (its text after
    // the user's nickname). The deadline's is the hub's date check, shown
    // by itself (the refusal says so).
    std::optional<shell::Refusal> validate(const NewActivity& a, const ShownRows& rows) const;
    // Draws the number and writes the activity and its steps in one
    // transaction; the number, or empty when nothing was written (the
    // failure told).
    QString write(const NewActivity& a, const ShownRows& rows) const;

    // The members of the sectors ticked, in their order, kept to the names
    // of the people list.
    QStringList membersOf(const QStringList& sectors, const QStringList& people) const;
    // The responsible's sector (empty: none in the users' table).
    QString sectorOf(const QString& responsible) const;
    // The standard deadline of a kind in days (0: none).
    int deadlineDays(const QString& kind) const;

private:
    shell::HubContext& hub_;
};

} // namespace comms::internal
