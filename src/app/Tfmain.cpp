#include "app/Tfmain.h"

#include "app/StrengthText.h"
#include "core/CharacterSets.h"
#include "core/Composition.h"
#include "core/Strength.h"
#include "random/SystemRandomSource.h"
#include "secrets/SecretText.h"
#include "settings/Settings.h"
#include "settings/StoredSettings.h"
#include "widgets/access/Announcer.h"
#include "widgets/access/FieldAccessible.h"
#include "widgets/access/LiteralCaption.h"
#include "widgets/input/SecretClipboard.h"
#include "widgets/input/SecretLineEdit.h"
#include "widgets/input/SecretTextEdit.h"
#include "widgets/input/SpinButton.h"
#include "widgets/look/ContrastEdgeStyle.h"
#include "widgets/look/Fonts.h"
#include "widgets/look/IndicatorSize.h"
#include "widgets/look/PaletteFollower.h"
#include "widgets/look/Pictures.h"
#include "widgets/look/ReadableColour.h"
#include "widgets/window/ClientAreaLayout.h"
#include "widgets/window/ErrorReport.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSizeGrip>
#include <QStatusBar>
#include <QStringList>
#include <QToolButton>

#include <algorithm>
#include <limits>

namespace {

// The window's outer sizes in pixels, frame included; no screen density scales them.
namespace OuterSize {
constexpr QSize layout{240, 332};
// The width follows the length; a window narrower than the narrowest is set
// to a width beyond it, not to it.
constexpr int widthPerCharacter = 5;
constexpr int widthBase = 190;
constexpr int narrowestWidth = 240;
constexpr int widthWhenNarrower = 250;
// The height follows the count: the single result has a height of its own,
// not the list's for one password (244).
constexpr int singleResultHeight = 235;
constexpr int heightPerListLine = 16;
constexpr int listHeightBase = 228;
} // namespace OuterSize

// The setting a control holds, if any.
const Setting *settingHeldBy(const char *control)
{
    for (const Setting *setting : SettingsTable::all) {
        if (qstrcmp(setting->control, control) == 0)
            return setting;
    }
    return nullptr;
}

template <typename Control>
Control *make(const char *name, QWidget *parent, QRect geometry)
{
    auto *control = new Control(parent);
    control->setObjectName(QLatin1String(name));
    control->setGeometry(geometry);
    return control;
}

QGroupBox *makeGroupBox(const char *name, QWidget *parent, QRect geometry, const QString &title)
{
    auto *box = make<QGroupBox>(name, parent, geometry);
    box->setTitle(title);
    return box;
}

QPushButton *makeButton(const char *name, QWidget *parent, QRect geometry, const QString &caption)
{
    auto *button = make<QPushButton>(name, parent, geometry);
    button->setText(literalCaption(caption));
    return button;
}

// Labels and check boxes grow to their text, so no caption is ever cut off.
void fitToText(QWidget *control)
{
    control->resize(qMax(control->width(), control->sizeHint().width()), control->height());
}

// Entry fields take text of any length; QLineEdit cuts it at 32,767 characters.
QLineEdit *makeField(const char *name, QWidget *parent, QRect geometry)
{
    auto *field = make<QLineEdit>(name, parent, geometry);
    field->setMaxLength(std::numeric_limits<int>::max());
    return field;
}

QLabel *makeLabel(const char *name, QWidget *parent, QPoint at, const QString &text)
{
    auto *label = make<QLabel>(name, parent, {at, QSize(0, 13)});
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->adjustSize();
    return label;
}

QCheckBox *makeCheckBox(const char *name, QWidget *parent, QRect geometry, const QString &text)
{
    auto *box = make<QCheckBox>(name, parent, geometry);
    box->setText(literalCaption(text));
    if (const Setting *setting = settingHeldBy(name))
        box->setChecked(setting->startingValue() != 0);
    fitToText(box);
    return box;
}

// A spin button of a setting takes the setting's range and starting value, and so does its field.
SpinButton *makeSpinButton(const char *name, QWidget *parent, QPoint at, QLineEdit *field, const QString &setting)
{
    auto *spin = make<SpinButton>(name, parent, {at, QSize(15, 21)});
    spin->setBuddy(field);
    spin->setArrowNames(setting + QStringLiteral(" erhöhen"), setting + QStringLiteral(" verringern"));
    if (const Setting *held = settingHeldBy(name)) {
        spin->setRange(int(held->window.minimum), int(held->window.maximum));
        spin->setPosition(int(held->startingValue()));
        field->setText(spin->textFor(spin->position()));
    }
    return spin;
}

// The font, or the largest size of it below, in which the text is no wider than width.
QFont fontFitting(QFont font, const QString &text, int width)
{
    const bool byPixels = font.pointSizeF() <= 0;
    while (QFontMetrics(font).horizontalAdvance(text) > width) {
        if (byPixels && font.pixelSize() > 6)
            font.setPixelSize(font.pixelSize() - 1);
        else if (!byPixels && font.pointSizeF() > 5)
            font.setPointSizeF(font.pointSizeF() - 0.5);
        else
            break;
    }
    return font;
}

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
    setLayoutDirection(Qt::LeftToRight); // German in every locale, never mirrored
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setFont(fontByPixels(QStringLiteral("MS Sans Serif"), 11));
    setOuterWidth(OuterSize::layout.width());
    setOuterHeight(OuterSize::layout.height());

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
    buildAreas();
    buildSettingsGroup();
    buildResultGroups();
    outlineFadingFields(this);
    nameForScreenReaders();
    setFocusOrder({Edit1, Edit3, Edit2, create, Gross, nr, Sonder, pwliste, Ziel});
    setActiveControl(Edit1);
    bindSettings();
}

// The window's four children and how they share its client area.
void Tfmain::buildAreas()
{
    // Each: control, parent, left, top, width, height, caption.
    GroupBox1 = makeGroupBox("GroupBox1", this, {0, 0, 232, 130}, QStringLiteral("Passwort"));
    boxn = makeGroupBox("boxn", this, {0, 175, 232, 111}, QStringLiteral("Ergebnis"));
    StatusBar1 = make<QStatusBar>("StatusBar1", this, {0, 286, 232, 19});
    box1 = makeGroupBox("box1", this, {0, 130, 232, 45}, QStringLiteral("Ergebnis"));

    // The notice's panel is 120 wide and the bar 19 high; both grow for a
    // larger system font, so the notice always reads whole. A font too large
    // for the narrowest window gives way to the largest size of it that fits.
    auto *notice = new QLabel(QStringLiteral("Leicht zu merken"), StatusBar1);
    notice->setObjectName(QStringLiteral("notice"));
    notice->setTextFormat(Qt::PlainText);
    notice->setMinimumWidth(120);
    StatusBar1->addWidget(notice);
    StatusBar1->setSizeGripEnabled(true);
    // QStatusBar keeps 2 pixels before its first panel and 6 between it and the grip.
    const int noticeRoom = OuterSize::narrowestWidth - (OuterSize::layout.width() - 232) - 2 - 6
        - StatusBar1->findChild<QSizeGrip *>()->sizeHint().width();
    StatusBar1->setFont(fontFitting(QApplication::font("QStatusBar"), notice->text(), noticeRoom));
    // QStatusBar keeps 3 pixels above its panels and 2 below.
    StatusBar1->resize(StatusBar1->width(), qMax(19, notice->sizeHint().height() + 5));

    clientArea()->addWidget(GroupBox1, ClientAreaLayout::Align::Top);
    clientArea()->addWidget(box1, ClientAreaLayout::Align::Top);
    clientArea()->addWidget(StatusBar1, ClientAreaLayout::Align::Bottom);
    clientArea()->addWidget(boxn, ClientAreaLayout::Align::Client);
}

// The settings, the sample and "Erstellen", in the order they are made.
void Tfmain::buildSettingsGroup()
{
    QWidget *const group = GroupBox1;
    // Each: control, parent, left, top, then the size or the caption; a label
    // takes the size of its text, a spin button the height of its field.
    Label1 = makeLabel("Label1", group, {10, 18}, QStringLiteral("Länge"));
    Label2 = makeLabel("Label2", group, {10, 62}, QStringLiteral("Anzahl "));
    Label3 = makeLabel("Label3", group, {10, 40}, QStringLiteral("Zahlen"));
    Label4 = makeLabel("Label4", group, {100, 15}, QStringLiteral("Beispiel"));
    Beispiel = makeLabel("Beispiel", group, {100, 35}, QStringLiteral("Beispiel"));
    Edit1 = makeField("Edit1", group, {50, 15, 26, 21});
    laenge = makeSpinButton("laenge", group, {76, 15}, Edit1, QStringLiteral("Länge"));
    Edit2 = makeField("Edit2", group, {50, 59, 26, 21});
    Anzahl = makeSpinButton("Anzahl", group, {76, 59}, Edit2, QStringLiteral("Anzahl"));
    create = makeButton("create", group, {100, 55, 75, 25}, QStringLiteral("Erstellen"));
    Edit3 = makeField("Edit3", group, {50, 37, 26, 21});
    zahlen = makeSpinButton("zahlen", group, {76, 37}, Edit3, QStringLiteral("Zahlen"));
    Gross = makeCheckBox("Gross", group, {10, 80, 111, 21}, QStringLiteral("1. Grossbuchstabe"));
    // The caption users know, misspelling included: leave it as it is.
    nr = makeCheckBox("nr", group, {10, 96, 116, 17}, QStringLiteral("Zahlen am Anfrang"));
    Sonder = makeCheckBox("Sonder", group, {10, 110, 201, 17}, QStringLiteral("Sonderzeichen"));
    capIndicatorSize(group, 13); // the rows are 14 pixels apart
    setDefaultButton(create);

    QFont heading = font();
    heading.setUnderline(true);
    Label4->setFont(heading);
    Label4->adjustSize();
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
}

// The list of passwords in boxn; the single password and its copy button in box1.
void Tfmain::buildResultGroups()
{
    const QFont courier = fontByPixels(QStringLiteral("Courier New"), 13);
    pwliste = make<SecretTextEdit>("pwliste", boxn, {2, 15, 228, 94});
    pwliste->setFont(courier);
    pwliste->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    pwliste->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pwliste->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Breaking at word boundaries takes quadratic time on a long unbroken line,
    // so a pasted megabyte would block the event loop; passwords have no blanks anyway.
    pwliste->setWordWrapMode(QTextOption::WrapAnywhere);
    pwliste->setTabChangesFocus(true);
    auto *listArea = new ClientAreaLayout(boxn, QMargins(2, 15, 2, 2));
    listArea->addWidget(pwliste, ClientAreaLayout::Align::Client);

    Ziel = make<SecretLineEdit>("Ziel", box1, {5, 15, 186, 24});
    Ziel->setFont(courier);
    describeField(Ziel); // a screen reader reads the password to its last letter
    clbutton = make<QToolButton>("clbutton", box1, {195, 15, 23, 22});
    clbutton->setAutoRaise(true);
    clbutton->setFocusPolicy(Qt::NoFocus);
    followPalette(clbutton, [this] {
        clbutton->setIcon(copyPicture(isDarkBackground(box1->palette().color(QPalette::Window))));
    });
    clbutton->setIconSize(QSize(16, 15));
}

// What a screen reader says of each control. The sample has no name of its
// own: a screen reader reads the password it shows.
void Tfmain::nameForScreenReaders()
{
    const auto range = [](const Setting &setting) {
        return QStringLiteral("%1 bis %2").arg(setting.window.minimum).arg(setting.window.maximum);
    };
    Edit1->setAccessibleName(QStringLiteral("Länge"));
    Edit1->setAccessibleDescription(
        QStringLiteral("Länge der Passwörter, %1 Zeichen").arg(range(SettingsTable::length)));
    Edit3->setAccessibleName(QStringLiteral("Zahlen"));
    Edit3->setAccessibleDescription(
        QStringLiteral("Anzahl der Ziffern im Passwort, %1").arg(range(SettingsTable::digits)));
    Edit2->setAccessibleName(QStringLiteral("Anzahl"));
    Edit2->setAccessibleDescription(QStringLiteral("Wie viele Passwörter auf einmal erstellt werden"));
    laenge->setAccessibleName(QStringLiteral("Länge ändern"));
    zahlen->setAccessibleName(QStringLiteral("Zahlen ändern"));
    Anzahl->setAccessibleName(QStringLiteral("Anzahl ändern"));
    Ziel->setAccessibleName(QStringLiteral("Passwort"));
    Ziel->setAccessibleDescription(QStringLiteral("Das erstellte Passwort"));
    pwliste->setAccessibleName(QStringLiteral("Ergebnis"));
    pwliste->setAccessibleDescription(QStringLiteral("Die erstellten Passwörter, eines je Zeile"));
    clbutton->setAccessibleName(QStringLiteral("In die Zwischenablage kopieren"));
    clbutton->setToolTip(QStringLiteral("In die Zwischenablage kopieren"));
}

// Tab goes through the controls in this order and back to the first.
void Tfmain::setFocusOrder(std::initializer_list<QWidget *> controls)
{
    QWidget *previous = nullptr;
    for (QWidget *control : controls) {
        if (previous)
            setTabOrder(previous, control);
        previous = control;
    }
}

// The controls that hold the settings, found once by the names the table gives.
void Tfmain::bindSettings()
{
    for (const Setting *setting : SettingsTable::all) {
        const QString name = QString::fromLatin1(setting->control);
        QWidget *control =
            setting->isSwitch() ? static_cast<QWidget *>(findChild<QCheckBox *>(name)) : findChild<SpinButton *>(name);
        if (!control)
            qFatal("The window has no control \"%s\" for the setting \"%s\"", setting->control, setting->storedName);
        m_settingControls.push_back(control);
    }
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
    // Every switch of the settings changes the sample.
    for (const Setting *setting : SettingsTable::all) {
        if (setting->isSwitch())
            m_connections.push_back(connect(static_cast<QCheckBox *>(controlOf(*setting)), &QCheckBox::toggled, this,
                                            on(&Tfmain::GrossClick)));
    }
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
    realizeEachGuarded({laenge, Anzahl, zahlen});
}

void Tfmain::FormCreate()
{
    ErgebnisAnordnen();
    // Straight into the controls, so every change event they raise runs before the next value is read.
    StoredSettings::load([this](const Setting &setting, int value) {
        QWidget *control = controlOf(setting);
        if (setting.isSwitch())
            static_cast<QCheckBox *>(control)->setChecked(value != 0);
        else
            static_cast<SpinButton *>(control)->setPosition(value);
    });
    // Read as it was stored: a count of 0 or 5000 is not 1, whatever the field will show.
    if (Anzahl->position() == 1)
        createClick();
    Sonder->setText(literalCaption(QStringLiteral("Sonderzeichen (%1)").arg(QLatin1String(Sonderliste))));
    fitToText(Sonder);
}

void Tfmain::FormClose()
{
    StoredSettings::save(currentSettings());
}

void Tfmain::createClick()
{
    m_random->reinitialise();
    // Nothing can change the settings between two passwords of one run, so
    // they are read once.
    const PasswordSettings settings = currentSettings();
    const int count = int(settings.count);
    if (count == 1) {
        Ziel->setText(PasswortErzeugen(settings.recipe));
        clbuttonClick();
        announce(this, QStringLiteral("Passwort erstellt und kopiert: %1").arg(Ziel->text()));
        return;
    }
    // Nor can anything look at the list in between, so it is filled in one
    // step rather than line by line.
    QStringList lines;
    lines.reserve(qMax(0, count));
    for (int i = 0; i < count; ++i)
        lines.append(PasswortErzeugen(settings.recipe));
    QString text = lines.join(QLatin1Char('\n'));
    wipeSecret(lines);
    pwliste->setPlainText(text);
    wipeSecret(text); // the list holds a copy of its own
    announce(this, QStringLiteral("%1 Passwörter erstellt").arg(QLocale(QLocale::German).toString(count)));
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
    setOuterWidth(laenge->position() * OuterSize::widthPerCharacter + OuterSize::widthBase);
    if (outerWidth() < OuterSize::narrowestWidth)
        setOuterWidth(OuterSize::widthWhenNarrower);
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
        setOuterHeight(OuterSize::singleResultHeight);
    } else {
        boxn->show();
        box1->hide();
        setOuterHeight(Anzahl->position() * OuterSize::heightPerListLine + OuterSize::listHeightBase);
    }
}

QString Tfmain::PasswortErzeugen(const PasswordRecipe &recipe)
{
    std::string composed = composePassword(recipe, *m_random);
    QString password = QString::fromLatin1(composed);
    wipeSecret(composed);
    return password;
}

QWidget *Tfmain::controlOf(const Setting &setting) const
{
    const auto row = std::find(SettingsTable::all.begin(), SettingsTable::all.end(), &setting);
    return m_settingControls.at(std::size_t(row - SettingsTable::all.begin()));
}

PasswordSettings Tfmain::currentSettings() const
{
    PasswordSettings settings;
    for (std::size_t i = 0; i < SettingsTable::all.size(); ++i) {
        const Setting &setting = *SettingsTable::all[i];
        QWidget *control = m_settingControls.at(i);
        // In the range also before the first showing, when a stored position is
        // held as it was set: a sample or a run made while loading composes
        // what the window will show.
        setting.set(settings,
                    setting.isSwitch() ? std::int64_t(static_cast<QCheckBox *>(control)->isChecked())
                                       : std::int64_t(static_cast<SpinButton *>(control)->positionInRange()));
    }
    return settings;
}

void Tfmain::showSample()
{
    const PasswordSettings settings = currentSettings();
    Beispiel->setText(PasswortErzeugen(settings.recipe));
    Beispiel->adjustSize();
    // A screen reader reads the sample by its text; tell it the text is new.
    QAccessibleEvent changed(Beispiel, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
    announce(this, QStringLiteral("Beispiel: %1").arg(Beispiel->text()));
    // How strong a password of these settings is, wherever one is shown.
    const QString strength = strengthText(passwordEntropyBits(settings.recipe));
    Beispiel->setToolTip(strength);
    Ziel->setToolTip(strength);
}
