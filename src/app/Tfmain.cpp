#include "app/Tfmain.h"

#include "app/StrengthText.h"
#include "generator/CharacterSets.h"
#include "generator/Composition.h"
#include "generator/Strength.h"
#include "generator/SystemRandomSource.h"
#include "platform/Announcer.h"
#include "platform/ClientAreaLayout.h"
#include "platform/ErrorReport.h"
#include "platform/FieldAccessible.h"
#include "platform/Fonts.h"
#include "platform/IndicatorSize.h"
#include "platform/LiteralCaption.h"
#include "platform/PaletteFollower.h"
#include "platform/Pictures.h"
#include "platform/ReadableColour.h"
#include "platform/SecretClipboard.h"
#include "platform/SpinButton.h"
#include "settings/Settings.h"
#include "settings/SettingsTarget.h"
#include "settings/StoredSettings.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QStringList>
#include <QToolButton>

namespace {

template <typename Control>
Control *make(QWidget *parent, const char *name, QRect geometry)
{
    auto *control = new Control(parent);
    control->setObjectName(QLatin1String(name));
    control->setGeometry(geometry);
    return control;
}

// Labels and check boxes grow to their text, so no caption is ever cut off.
void fitToText(QWidget *control)
{
    control->resize(qMax(control->width(), control->sizeHint().width()), control->height());
}

QLabel *makeLabel(QWidget *parent, const char *name, QPoint at, const QString &text)
{
    auto *label = make<QLabel>(parent, name, {at, QSize(0, 13)});
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->adjustSize();
    return label;
}

QCheckBox *makeCheckBox(QWidget *parent, const char *name, QRect geometry, const QString &text)
{
    auto *box = make<QCheckBox>(parent, name, geometry);
    box->setText(literalCaption(text));
    fitToText(box);
    return box;
}

SpinButton *makeSpinButton(QWidget *parent, const char *name, QPoint at, QLineEdit *field,
                           SettingRange range, int position, const QString &setting)
{
    auto *spin = make<SpinButton>(parent, name, {at, QSize(15, 21)});
    spin->setBuddy(field);
    spin->setArrowNames(setting + QStringLiteral(" erhöhen"), setting + QStringLiteral(" verringern"));
    spin->setRange(range.minimum, range.maximum);
    spin->setPosition(position);
    return spin;
}

// The load applies the stored values straight to the controls, so every
// change event they raise runs before the next value is read.
class ControlsTarget final : public SettingsTarget
{
public:
    ControlsTarget(SpinButton &laenge, SpinButton &zahlen, SpinButton &anzahl, QCheckBox &sonder,
                   QCheckBox &gross, QCheckBox &nr)
        : m_laenge(laenge), m_zahlen(zahlen), m_anzahl(anzahl), m_sonder(sonder), m_gross(gross), m_nr(nr)
    {
    }
    void setLength(qint16 position) override { m_laenge.setPosition(position); }
    void setDigits(qint16 position) override { m_zahlen.setPosition(position); }
    void setCount(qint16 position) override { m_anzahl.setPosition(position); }
    void setSpecial(bool on) override { m_sonder.setChecked(on); }
    void setCapital(bool on) override { m_gross.setChecked(on); }
    void setDigitsFirst(bool on) override { m_nr.setChecked(on); }

private:
    SpinButton &m_laenge;
    SpinButton &m_zahlen;
    SpinButton &m_anzahl;
    QCheckBox &m_sonder;
    QCheckBox &m_gross;
    QCheckBox &m_nr;
};

// The picture drawn for the background it sits on: black and navy strokes
// vanish on a dark one.
QIcon copyPicture(bool darkBackground)
{
    const QString name = darkBackground ? QStringLiteral("copy-dark") : QStringLiteral("copy");
    return xpmIcon({QStringLiteral(":/icons/%1.xpm").arg(name), QStringLiteral(":/icons/%1@2x.xpm").arg(name)});
}

} // namespace

Tfmain::Tfmain(std::unique_ptr<RandomSource> random, QWidget *parent)
    : Form(parent), m_random(random ? std::move(random) : std::make_unique<SystemRandomSource>())
{
    setObjectName(QStringLiteral("fmain"));
    setWindowTitle(QStringLiteral("Passwort-Generator"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(fontByPixels(QStringLiteral("MS Sans Serif"), 11));
    setOuterWidth(240);
    setOuterHeight(332);

    buildControls();
    wireEvents();
    ErrorReport::guarded([this] { FormCreate(); });
}

Tfmain::~Tfmain()
{
    // Tearing the controls down moves the focus and rewrites fields; no handler
    // may run on a window that is half gone.
    for (const QMetaObject::Connection &connection : m_connections)
        disconnect(connection);
}

void Tfmain::buildControls()
{
    GroupBox1 = make<QGroupBox>(this, "GroupBox1", {0, 0, 232, 130});
    GroupBox1->setTitle(QStringLiteral("Passwort"));
    boxn = make<QGroupBox>(this, "boxn", {0, 175, 232, 111});
    boxn->setTitle(QStringLiteral("Ergebnis"));
    StatusBar1 = make<QStatusBar>(this, "StatusBar1", {0, 286, 232, 19});
    // The notice's panel is 120 wide and the bar 19 high; both grow for a
    // larger system font, so the notice always reads whole.
    auto *notice = new QLabel(QStringLiteral("Leicht zu merken"), StatusBar1);
    notice->setObjectName(QStringLiteral("notice"));
    notice->setTextFormat(Qt::PlainText);
    notice->setMinimumWidth(120);
    StatusBar1->addWidget(notice);
    StatusBar1->setFont(QApplication::font("QStatusBar"));
    StatusBar1->setSizeGripEnabled(true);
    // QStatusBar keeps 3 pixels above its panels and 2 below.
    StatusBar1->resize(StatusBar1->width(), qMax(19, notice->sizeHint().height() + 5));
    box1 = make<QGroupBox>(this, "box1", {0, 130, 232, 45});
    box1->setTitle(QStringLiteral("Ergebnis"));

    clientArea()->addWidget(GroupBox1, ClientAreaLayout::Align::Top);
    clientArea()->addWidget(box1, ClientAreaLayout::Align::Top);
    clientArea()->addWidget(StatusBar1, ClientAreaLayout::Align::Bottom);
    clientArea()->addWidget(boxn, ClientAreaLayout::Align::Client);

    Label1 = makeLabel(GroupBox1, "Label1", {10, 18}, QStringLiteral("Länge"));
    Label2 = makeLabel(GroupBox1, "Label2", {10, 62}, QStringLiteral("Anzahl "));
    Label3 = makeLabel(GroupBox1, "Label3", {10, 40}, QStringLiteral("Zahlen"));
    Label4 = makeLabel(GroupBox1, "Label4", {100, 15}, QStringLiteral("Beispiel"));
    QFont heading = font();
    heading.setUnderline(true);
    Label4->setFont(heading);
    Label4->adjustSize();
    Beispiel = makeLabel(GroupBox1, "Beispiel", {100, 35}, QStringLiteral("Beispiel"));
    QFont sample = fontByPixels(QStringLiteral("Lucida Console"), 11);
    sample.setBold(true);
    Beispiel->setFont(sample);
    // Navy, unless the desktop's palette is too dark for it.
    followPalette(Beispiel, [this] {
        QPalette colour;
        colour.setColor(QPalette::WindowText, readableTextColour(QColor(0, 0, 128), GroupBox1->palette()));
        Beispiel->setPalette(colour);
    });
    Beispiel->adjustSize();

    Edit1 = make<QLineEdit>(GroupBox1, "Edit1", {50, 15, 26, 21});
    laenge = makeSpinButton(GroupBox1, "laenge", {76, 15}, Edit1, SettingRanges::length, 8, QStringLiteral("Länge"));
    Edit1->setText(QStringLiteral("8"));
    Edit2 = make<QLineEdit>(GroupBox1, "Edit2", {50, 59, 26, 21});
    Anzahl = makeSpinButton(GroupBox1, "Anzahl", {76, 59}, Edit2, SettingRanges::count, 1, QStringLiteral("Anzahl"));
    Edit2->setText(QStringLiteral("1"));
    create = make<QPushButton>(GroupBox1, "create", {100, 55, 75, 25});
    create->setText(literalCaption(QStringLiteral("Erstellen")));
    setDefaultButton(create);
    Edit3 = make<QLineEdit>(GroupBox1, "Edit3", {50, 37, 26, 21});
    zahlen = makeSpinButton(GroupBox1, "zahlen", {76, 37}, Edit3, SettingRanges::digits, 0, QStringLiteral("Zahlen"));
    Edit3->setText(QStringLiteral("0"));

    Gross = makeCheckBox(GroupBox1, "Gross", {10, 80, 111, 21}, QStringLiteral("1. Grossbuchstabe"));
    // The caption users know, misspelling included: leave it as it is.
    nr = makeCheckBox(GroupBox1, "nr", {10, 96, 116, 17}, QStringLiteral("Zahlen am Anfrang"));
    Sonder = makeCheckBox(GroupBox1, "Sonder", {10, 110, 201, 17}, QStringLiteral("Sonderzeichen"));
    capIndicatorSize(GroupBox1, 13); // the rows are 14 pixels apart

    const QFont courier = fontByPixels(QStringLiteral("Courier New"), 13);
    pwliste = make<QPlainTextEdit>(boxn, "pwliste", {2, 15, 228, 94});
    pwliste->setFont(courier);
    pwliste->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    pwliste->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pwliste->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Breaking at word boundaries takes quadratic time on a long unbroken line
    // (a pasted megabyte froze the window for minutes); passwords have no blanks anyway.
    pwliste->setWordWrapMode(QTextOption::WrapAnywhere);
    pwliste->setTabChangesFocus(true);
    auto *listArea = new ClientAreaLayout(boxn, QMargins(2, 15, 2, 2));
    listArea->addWidget(pwliste, ClientAreaLayout::Align::Client);

    Ziel = make<QLineEdit>(box1, "Ziel", {5, 15, 186, 24});
    Ziel->setFont(courier);
    describeField(Ziel); // a screen reader reads the password to its last letter
    clbutton = make<QToolButton>(box1, "clbutton", {195, 15, 23, 22});
    clbutton->setAutoRaise(true);
    clbutton->setFocusPolicy(Qt::NoFocus);
    followPalette(clbutton, [this] {
        clbutton->setIcon(copyPicture(isDarkBackground(box1->palette().color(QPalette::Window))));
    });
    clbutton->setIconSize(QSize(16, 15));

    // What a screen reader says of each control.
    Edit1->setAccessibleName(QStringLiteral("Länge"));
    Edit1->setAccessibleDescription(QStringLiteral("Länge der Passwörter, 3 bis 20 Zeichen"));
    Edit3->setAccessibleName(QStringLiteral("Zahlen"));
    Edit3->setAccessibleDescription(QStringLiteral("Anzahl der Ziffern im Passwort, 0 bis 5"));
    Edit2->setAccessibleName(QStringLiteral("Anzahl"));
    Edit2->setAccessibleDescription(QStringLiteral("Wie viele Passwörter auf einmal erstellt werden"));
    laenge->setAccessibleName(QStringLiteral("Länge ändern"));
    zahlen->setAccessibleName(QStringLiteral("Zahlen ändern"));
    Anzahl->setAccessibleName(QStringLiteral("Anzahl ändern"));
    // The sample has no name of its own: a screen reader reads the password it shows.
    Ziel->setAccessibleName(QStringLiteral("Passwort"));
    Ziel->setAccessibleDescription(QStringLiteral("Das erstellte Passwort"));
    pwliste->setAccessibleName(QStringLiteral("Ergebnis"));
    pwliste->setAccessibleDescription(QStringLiteral("Die erstellten Passwörter, eines je Zeile"));
    clbutton->setAccessibleName(QStringLiteral("In die Zwischenablage kopieren"));
    clbutton->setToolTip(QStringLiteral("In die Zwischenablage kopieren"));

    setTabOrder(Edit1, Edit3);
    setTabOrder(Edit3, Edit2);
    setTabOrder(Edit2, create);
    setTabOrder(create, Gross);
    setTabOrder(Gross, nr);
    setTabOrder(nr, Sonder);
    setTabOrder(Sonder, pwliste);
    setTabOrder(pwliste, Ziel);
    setActiveControl(Edit1);
}

void Tfmain::wireEvents()
{
    // Every handler runs under the error report: a failure ends the handler,
    // is shown in the error box, and never reaches Qt's event dispatch.
    const auto on = [this](void (Tfmain::*handler)()) {
        return [this, handler] { ErrorReport::guarded([this, handler] { (this->*handler)(); }); };
    };
    m_connections = {
        connect(Edit1, &QLineEdit::textChanged, this, on(&Tfmain::Edit1Change)),
        connect(Edit3, &QLineEdit::textChanged, this, on(&Tfmain::Edit1Change)),
        connect(Edit2, &QLineEdit::textChanged, this, on(&Tfmain::Edit2Change)),
        connect(zahlen, &SpinButton::clicked, this, on(&Tfmain::AnzahlClick)),
        connect(Anzahl, &SpinButton::clicked, this, on(&Tfmain::AnzahlClick)),
        connect(create, &QPushButton::clicked, this, on(&Tfmain::createClick)),
        connect(clbutton, &QToolButton::clicked, this, on(&Tfmain::clbuttonClick)),
    };
    for (QCheckBox *box : {Gross, nr, Sonder})
        m_connections.push_back(connect(box, &QCheckBox::toggled, this, on(&Tfmain::GrossClick)));
    setCloseHandler([this] { FormClose(); });
    setFirstShowingHandler([this] { realizeSpinButtons(); });
}

// The first showing: the fields take up their spin buttons' positions in the
// order the layout lists them, length, count, digits. A field whose text
// changes runs its handler, so a stored length, count or digit count sizes
// the window, and the digits are clamped under the stored length, before
// the window comes into view.
void Tfmain::realizeSpinButtons()
{
    realizeInTurn({laenge, Anzahl, zahlen});
}

void Tfmain::FormCreate()
{
    ErgebnisAnordnen();
    ControlsTarget controls(*laenge, *zahlen, *Anzahl, *Sonder, *Gross, *nr);
    StoredSettings::load(controls);
    if (Anzahl->position() == 1)
        createClick();
    Sonder->setText(literalCaption(QStringLiteral("Sonderzeichen (%1)").arg(QLatin1String(Sonderliste))));
    fitToText(Sonder);
}

void Tfmain::FormClose()
{
    StoredSettings::save({laenge->position(), zahlen->position(), Anzahl->position(), Sonder->isChecked(),
                          Gross->isChecked(), nr->isChecked()});
}

void Tfmain::createClick()
{
    m_random->reinitialise();
    // Nothing can change the settings between two passwords of one run, so
    // they are read once.
    const PasswordSettings settings = currentSettings();
    const int count = Anzahl->position();
    if (count == 1) {
        Ziel->setText(PasswortErzeugen(settings));
        clbuttonClick();
        announce(this, QStringLiteral("Passwort erstellt und kopiert: %1").arg(Ziel->text()));
        return;
    }
    // Nor can anything look at the list in between, so it is filled in one
    // step rather than line by line.
    QStringList lines;
    lines.reserve(qMax(0, count));
    for (int i = 0; i < count; ++i)
        lines.append(PasswortErzeugen(settings));
    pwliste->setPlainText(lines.join(QLatin1Char('\n')));
    announce(this, QStringLiteral("%1 Passwörter erstellt").arg(QLocale().toString(count)));
}

void Tfmain::clbuttonClick()
{
    copyFieldAsSecret(Ziel);
}

// For both zahlen and Anzahl.
void Tfmain::AnzahlClick()
{
    ErgebnisAnordnen();
}

void Tfmain::Edit2Change()
{
    ErgebnisAnordnen();
}

// For both Edit1 (length) and Edit3 (digits).
void Tfmain::Edit1Change()
{
    setOuterWidth(laenge->position() * 5 + 190);
    if (outerWidth() < 240)
        setOuterWidth(250);
    const int digits = digitsUnderLength(zahlen->position(), laenge->position());
    if (digits != zahlen->position())
        zahlen->setPosition(digits); // runs this handler once more, nested
    showSample();
}

// For all three check boxes: Gross, nr and Sonder.
void Tfmain::GrossClick()
{
    showSample();
}

void Tfmain::ErgebnisAnordnen()
{
    if (Anzahl->position() == 1) {
        box1->show();
        boxn->hide();
        setOuterHeight(235);
    } else {
        boxn->show();
        box1->hide();
        setOuterHeight(Anzahl->position() * 16 + 228);
    }
}

QString Tfmain::PasswortErzeugen(const PasswordSettings &settings)
{
    return QString::fromLatin1(composePassword(settings, *m_random));
}

PasswordSettings Tfmain::currentSettings() const
{
    return {laenge->position(), zahlen->position(), Sonder->isChecked(), Gross->isChecked(), nr->isChecked()};
}

void Tfmain::showSample()
{
    const PasswordSettings settings = currentSettings();
    Beispiel->setText(PasswortErzeugen(settings));
    Beispiel->adjustSize();
    // A screen reader reads the sample by its text; tell it the text is new.
    QAccessibleEvent changed(Beispiel, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
    announce(this, QStringLiteral("Beispiel: %1").arg(Beispiel->text()));
    // How strong a password of these settings is, wherever one is shown.
    const QString strength = strengthText(passwordEntropyBits(settings));
    Beispiel->setToolTip(strength);
    Ziel->setToolTip(strength);
}
