#pragma once

#include "app/Tfmain.h"
#include "random/SystemRandomSource.h"
#include "store/Registry.h"
#include "store/RegistryError.h"
#include "widgets/input/SpinButton.h"
#include "widgets/look/Fonts.h"
#include "widgets/window/ErrorReport.h"

#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <vector>

// The kernel's source, counting what the window asks of it and keeping each
// number it hands out, so a test can compose the same passwords again.
class CountingRandomSource final : public RandomSource
{
public:
    struct Counts
    {
        int draws = 0;
        int reinitialisations = 0;
        std::vector<int> drawn;
    };
    explicit CountingRandomSource(std::shared_ptr<Counts> counts) : m_counts(std::move(counts)) {}
    int drawBelow(int n) override
    {
        ++m_counts->draws;
        m_counts->drawn.push_back(m_source.drawBelow(n));
        return m_counts->drawn.back();
    }
    void reinitialise() override
    {
        ++m_counts->reinitialisations;
        m_source.reinitialise();
    }

private:
    std::shared_ptr<Counts> m_counts;
    SystemRandomSource m_source;
};

// A fresh user: an empty configuration folder, and error boxes collected
// instead of shown.
class TestUser
{
public:
    TestUser()
    {
        QCoreApplication::setApplicationName(QStringLiteral("Passwortgenerator"));
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        ErrorReport::setPresenter([this](const QString &title, const QString &text) {
            errorTitles << title;
            errors << text;
        });
    }
    ~TestUser() { ErrorReport::setPresenter({}); }

    QString storePath() const { return config.filePath(QStringLiteral("Korvel/vostraline.reg")); }

    QTemporaryDir config;
    QStringList errorTitles;
    QStringList errors;
};

// The window as a user meets it: made, shown and active.
struct OpenWindow
{
    OpenWindow() : counts(std::make_shared<CountingRandomSource::Counts>())
    {
        installFontSubstitutes(); // as the program does before it makes its window
        window = std::make_unique<Tfmain>(std::make_unique<CountingRandomSource>(counts));
    }
    bool show()
    {
        window->show();
        window->activateWindow();
        return QTest::qWaitForWindowActive(window.get());
    }

    template <typename T = QWidget>
    T *get(const char *name) const
    {
        return window->findChild<T *>(QLatin1String(name));
    }
    QLineEdit *field(const char *name) const { return get<QLineEdit>(name); }
    QCheckBox *checkBox(const char *name) const { return get<QCheckBox>(name); }

    std::shared_ptr<CountingRandomSource::Counts> counts;
    std::unique_ptr<Tfmain> window;
};

inline QString clipboardText()
{
    return QGuiApplication::clipboard()->text();
}

inline constexpr const char *storeKey = "\\Software\\Korvel\\vostraline";
inline const QStringList storedValueNames{"Laenge", "zahlen", "Anzahl", "Sonderzeichen", "GrosserAnfang", "zahlAnfang"};

// The six values as the store at path holds them, or none when any cannot be read.
inline QList<int> storedValues(const QString &path)
{
    Registry registry(QFile::encodeName(path).toStdString());
    if (!registry.openKeyReadOnly(storeKey))
        return {};
    QList<int> values;
    try {
        for (const QString &name : storedValueNames)
            values << registry.readInteger(name.toStdString());
    } catch (const RegistryError &) {
        return {};
    }
    return values;
}

// Selects the field's text and types over it, as a user does.
inline void typeOver(QLineEdit *field, const QString &text)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
}

// A test case whose every test function meets a fresh user and an open window.
class OpenWindowTestCase : public QObject
{
    Q_OBJECT

protected slots:
    void init()
    {
        user = std::make_unique<TestUser>();
        w = std::make_unique<OpenWindow>();
        QVERIFY(w->show());
    }
    void cleanup()
    {
        w.reset();
        user.reset();
    }

protected:
    std::unique_ptr<TestUser> user;
    std::unique_ptr<OpenWindow> w;
};
