#pragma once

#include "core/RandomSource.h"
#include "settings/Settings.h"
#include "widgets/window/Form.h"

#include <QString>

#include <initializer_list>
#include <memory>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QToolButton;
class SpinButton;
struct Setting;

// The program's one window. The controls hold the settings and every result;
// the handlers read them at the moment they need them and keep no copy.
class Tfmain : public Form
{
    Q_OBJECT

public:
    // The random source is the kernel's unless a test brings its own.
    explicit Tfmain(std::unique_ptr<RandomSource> random = {}, QWidget *parent = nullptr);
    ~Tfmain() override;

    // Event handlers, one per event the window answers.
    void createClick();
    void clbuttonClick();
    void AnzahlClick();
    void FormCreate();
    void Edit2Change();
    void Edit1Change();
    void FormClose();
    void GrossClick();

private:
    // The controls, each named as its objectName; Qt owns them through their parents.
    QGroupBox *GroupBox1;
    QLabel *Label1;
    QLineEdit *Edit1;
    SpinButton *laenge;
    QLabel *Label2;
    SpinButton *Anzahl;
    QLineEdit *Edit2;
    QPushButton *create;
    QGroupBox *boxn;
    QPlainTextEdit *pwliste;
    QStatusBar *StatusBar1;
    QGroupBox *box1;
    QLineEdit *Ziel;
    QToolButton *clbutton;
    QLabel *Label3;
    QLineEdit *Edit3;
    SpinButton *zahlen;
    QLabel *Label4;
    QLabel *Beispiel;
    QCheckBox *Gross;
    QCheckBox *nr;
    QCheckBox *Sonder;

    QString PasswortErzeugen(const PasswordRecipe &recipe);
    void ErgebnisAnordnen();

    PasswordSettings currentSettings() const;
    void buildControls();
    void buildAreas();
    void buildSettingsGroup();
    void buildResultGroups();
    void nameForScreenReaders();
    void setFocusOrder(std::initializer_list<QWidget *> controls);
    void bindSettings();
    QWidget *controlOf(const Setting &setting) const;
    void wireEvents();
    void realizeSpinButtons();
    void showSample();

    std::unique_ptr<RandomSource> m_random;
    std::vector<QMetaObject::Connection> m_connections;
    std::vector<QWidget *> m_settingControls; // in SettingsTable's order
};
