/*
 * Runs the life of an editor widget through Qt's show, hide and shortcut events. Showing it
 * publishes the element, asks for palettes and may start a periodic refresh; hiding it stops the
 * refresh. ReleaseAll sets a flag that turns later shows into plain widget shows, and
 * DestroyEditor signals the closing handler. The free functions at the end form display texts and
 * a button style.
 */
#include "zm_ide/editor_base/zm_abstract_editor.h"

#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_config_container.h"

#include <QEvent>
#include <QTimer>

ZMAbstractEditor::ZMAbstractEditor(ZMCoreBaseElement* element, QWidget* parent)
    : QWidget(parent), m_pElement(element)
{
    // Direct: the element must have let go before anything deletes the editor.
    connect(
        this, &ZMAbstractEditor::onDestroy, this,
        [this] {
            // The handler is moved out and the member cleared before the call, so a second
            // onDestroy does not run it again.
            if (m_Closing) {
                const std::function<void()> closing = std::move(m_Closing);
                m_Closing = nullptr;
                closing();
            }
        },
        Qt::DirectConnection);
}

void ZMAbstractEditor::SetClosingHandler(std::function<void()> handler)
{
    m_Closing = std::move(handler);
}

void ZMAbstractEditor::DestroyEditor()
{
    emit onDestroy();
}

void ZMAbstractEditor::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_bReleased)
        return;
    if (ZMCoreBaseElement* element = GetEditorElement()) {
        ZMCoreConfigContainer::instance()->InitConfig(element);
        element->ShowProperties({});
    }
    // Both signals go out on each show before release, with false too, so a receiver can also put
    // away panels that do not fit.
    emit onWantShowScreenPanels(IsScreen(), m_pOwner);
    emit onWantShowProgramFBDPanels(IsProgramFBD(), m_pOwner);
    if (m_bUsesTimer)
        SetTimer();
}

void ZMAbstractEditor::hideEvent(QHideEvent* event)
{
    if (!m_bReleased)
        KillTimer();
    QWidget::hideEvent(event);
}

void ZMAbstractEditor::ReleaseAll()
{
    // The flag is never cleared, so a later show cannot start the timer again.
    m_bReleased = true;
    KillTimer();
}

bool ZMAbstractEditor::event(QEvent* event)
{
    // A command taken disables every command until the next refresh, 200 ms on: without this a
    // second Ctrl+Z, or Ctrl+Y, pressed within them would be dropped.
    if (event->type() == QEvent::ShortcutOverride && m_pTimer)
        OnUpdateTimer();
    return QWidget::event(event);
}

void ZMAbstractEditor::SetTimer()
{
    if (m_pTimer)
        return;
    m_pTimer = new QTimer(this);
    connect(m_pTimer, &QTimer::timeout, this, [this] { OnUpdateTimer(); });
    m_pTimer->start(200);
    // The first timeout comes only after 200 ms, so the controls are brought up to date once here.
    OnUpdateTimer();
}

void ZMAbstractEditor::KillTimer()
{
    if (!m_pTimer)
        return;
    m_pTimer->stop();
    delete m_pTimer;
    // Null marks the timer as stopped: SetTimer, IsTimerRunning and event() test this pointer.
    m_pTimer = nullptr;
}

namespace zm_editors {

QString ShortText(const QString& text)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    // For example, "a\nb" gives "a ... ", while "a" comes back unchanged.
    if (!text.isEmpty() && lines.size() > 1)
        return lines.first() + QStringLiteral(" ... ");
    return text;
}

QString EditedName(const QString& text)
{
    return text.trimmed().isEmpty() ? QStringLiteral("?") : text;
}

QString DotsButtonStyleSheet(int theme)
{
    if (theme == 1)
        return QString();
    return QStringLiteral(
        "QToolButton { border: 1px solid #808086; color: #FFFFFF; background-color: #404040; }"
        "QToolButton::default { border: 1px inset #808086; color: #FFFFFF; "
        "background-color: #303030; }"
        "QToolButton:hover { border: 1px solid #808086; color: #FFFFFF; "
        "background-color: #202020; }"
        "QToolButton:pressed { border: 1px solid #808086; color: #FFFFFF; "
        "background-color: #101010; }"
        "QToolButton:checked { border: 1px solid #808086; color: #FFFFFF; "
        "background-color: #101010; }"
        "QToolButton:disabled { border: 1px solid #808086; color: #a9b7c6; "
        "background-color: #1e1d23; }");
}

} // namespace zm_editors
