#pragma once
// The filter of the activity register: the fields the user typed become the
// condition the tree and the listings select with, the criteria in words
// (the listings' subtitle) and in brackets (the form's caption), and the
// join on the step table of the follow-up criteria.
#include "shell/routines/activitymodel.h"
#include <QString>

namespace comms::internal {

// The state buttons of the follow-up row.
enum class FollowUp { None, NaoVisto, NaoCiente, PendenteConclusao, Concluido, NaoConcluido };

struct FilterFields {
    QString recno;  // the hidden record field
    QString cliente, contato, documento, versao, numero, criador, responsavel, atividade, assunto, sistema;
    // "dd/mm/yyyy"; a field whose first two characters read no day above
    // zero is empty.
    QString aberturaInicio, aberturaFim, conclusaoInicio, conclusaoFim;
    QString setor, empresa;
    bool atraso = false;        // "Atraso na Execução"
    bool naoConcluido = false;  // "Não Concluído"
    QString acompanhamento;     // the follow-up person
    FollowUp followUp = FollowUp::None;
    bool exibir50 = false;
};

struct FilterContext {
    shell::activity::Tables tables;
    QString user;
    bool supervisor = false;
    bool concludedMode = false;
    QString nowSql;  // the working moment as an SQL date-time literal
};

struct ActivityFilter {
    QString condition;  // what the tree selects with: " where ..." or a join, maybe " limit 0,50"
    QString caption;    // " (Cliente=ACME)" ...
    QString brackets;   // "[Cliente = ACME]" ...
    QString join;       // the step join of the follow-up criteria
};

ActivityFilter buildActivityFilter(const FilterFields& fields, const FilterContext& context);

// Whether a typed date of the filter counts as filled.
bool filterDateFilled(const QString& text);

} // namespace comms::internal
