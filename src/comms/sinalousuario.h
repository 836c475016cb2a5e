#pragma once
#include <QWidget>

namespace comms::internal {

// The messenger's list of users, created at start-up and kept for the run.
class TSinaloUsuario : public QWidget {
    Q_OBJECT
public:
    explicit TSinaloUsuario(QWidget* parent = nullptr);
};

extern TSinaloUsuario* SinaloUsuario;

} // namespace comms::internal
