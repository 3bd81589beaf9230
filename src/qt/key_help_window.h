#pragma once
// The keys window (F1): the keys and gestures of shell/key_help.h in a
// table, the version and the licence below it. The main window owns one.

#include <QWidget>

class QLabel;
class QTableWidget;

namespace qm::qt {

class KeyHelpWindow : public QWidget {
public:
    explicit KeyHelpWindow(QWidget* parent);

    QTableWidget* Table;
    QLabel* About;
};

} // namespace qm::qt
