#pragma once
// The About box.

#include <QDialog>

class frmInfoScreen : public QDialog {
    Q_OBJECT
public:
    explicit frmInfoScreen(QWidget* parent = nullptr);
};
