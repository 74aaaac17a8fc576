#pragma once

#include "tools/RecordFilter.h"

#include <QStringList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace vrn {

class Dialogs;
class IniFile;
class Table;

// The record filter: conditions of one field, one operator and one value each, joined by AND or
// OR, applied as the filter of whatever table the caller passes.
class TFormFiltrDB : public QWidget {
    Q_OBJECT
public:
    TFormFiltrDB(Dialogs& dialogs, IniFile* setup, QWidget* parent = nullptr);
    ~TFormFiltrDB() override;

    QListWidget* PodminkyF = nullptr;
    QComboBox* SezPolF = nullptr;
    QComboBox* OperatorF = nullptr;
    QComboBox* PodminkaF = nullptr;
    QLineEdit* FiltrText = nullptr;
    QComboBox* FiltrBoolean = nullptr;
    QLineEdit* FiltrDatumCas = nullptr;
    QLabel* labHodnota = nullptr;
    QLabel* labNapoveda = nullptr;
    QCheckBox* VelkaMala = nullptr;
    QCheckBox* CastiSlov = nullptr;
    QPushButton* TlPridatF = nullptr;
    QPushButton* tlVymazPodm = nullptr;
    QPushButton* tlAktFiltr = nullptr;
    QPushButton* tlZrusFiltr = nullptr;

    // Remembers the table, empties the window and shows it modally.
    void Open(Table& table);
    // The window's state for a fresh opening (what Open does before showing).
    void FormShow(Table& table);

    // The field names in the order of the field choice (the hidden list).
    const QStringList& PomPolF() const { return m_fieldNames; }
    const FilterConditions& conditions() const { return m_conditions; }

public slots:
    void SezPolFChange();
    void TlPridatFClick();
    void tlVymazPodmClick();
    void tlAktFiltrClick();
    void tlZrusFiltrClick();

private:
    void hideValueInputs();

    Dialogs& m_dialogs;
    IniFile* m_setup;
    Table* m_table = nullptr;
    QStringList m_fieldNames;
    FilterValueKind m_kind = FilterValueKind::None;
    FilterConditions m_conditions;
};

} // namespace vrn
