/*
 * Builds the main window as layers of one filling widget, where a later sibling lies on top: the
 * tab stack, the grey pop-over background, the wait message and the splash. The constructor makes
 * the empty tabs first, fills them with screen frames, then creates the main controller and hands
 * both to the application. Showing the window sizes the shared frame parts and, the first time,
 * arms a timer whose tick runs the start-up and takes the splash away. Back key and window close
 * end at the presentation controller unless an open dialog or a running synchronisation comes
 * first.
 */
#include "app/view_main.h"

#include "app/controller_main.h"
#include "app/controls/callout_panel.h"
#include "app/controls/control_mover.h"
#include "app/controls/icon_font.h"
#include "app/controls/palette.h"
#include "app/controls/rectangle.h"
#include "app/guarded_call.h"
#include "app/leaving_for_end.h"
#include "app/main_view_application.h"
#include "app/presentation_controller.h"
#include "app/program_exit.h"
#include "app/screen_frames.h"
#include "app/view_controller_base_impl.h"
#include "helpers/log.h"
#include "helpers/number_text.h"
#include "helpers/version_strings.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kirn {

namespace {

// Ties a view to the object name of its tab page. The name is for finding the page; the code here
// looks pages up by view.
struct TabName {
    TViewEnum view;
    const char *name;
};

// The tabs of the main tab control, in their order.
const TabName kMainTabs[] = {
    { TViewEnum::Welcome, "TAWelcome" },
    { TViewEnum::Home, "TAHome" },
    { TViewEnum::Account, "TAAccount" },
    { TViewEnum::CaseData, "TACaseData" },
    { TViewEnum::ClientInfo, "TAClientInfo" },
    { TViewEnum::MeasuresAndNotes, "TAMeasuresAndNotes" },
    { TViewEnum::NotePhoto, "TANotePhoto" },
    { TViewEnum::CaseComplete, "TACaseComplete" },
    { TViewEnum::Synchronize, "TASynchronize" },
    { TViewEnum::OperatingSchedules, "TAOperatingSchedules" },
    { TViewEnum::NewOperatingSchedule, "TANewOperatingSchedule" },
    { TViewEnum::ViewEditOperatingSchedule, "TAViewEditOperatingSchedule" },
    { TViewEnum::PhotoDevice, "TAPhotoDevice" },
    { TViewEnum::NewFileWithProgram, "TANewFileWithProgram" },
    { TViewEnum::NewTieredCost, "TANewTieredCost" },
    { TViewEnum::ViewEditTieredCost, "TAViewEditTieredCost" },
    { TViewEnum::BuildingInfo, "TABuildingInfo" },
    { TViewEnum::Attachments, "TAAttachments" },
    { TViewEnum::ListViewDisplay, "taListView" },
    { TViewEnum::EditProposalNew, "taProposalNew" },
    { TViewEnum::Drawings, "taDrawings" },
};

// These views live in the pop-over's own stack, so MainTab() gives null for them and PopOverTab()
// finds them.
const TabName kPopOverTabs[] = {
    { TViewEnum::PopOverrideControlEnergyReduction, "tiPopOverrideControlEnergyReduction" },
    { TViewEnum::PopMeasureInfo, "tiPopMeasureInfo" },
};

// Heights and widths of the shared frames, applied in this order when the window is shown.
const struct {
    // Matched against the class name without its namespace, so renaming a frame class means
    // changing its row here too.
    const char *partClass;
    int height;
} kPartHeights[] = {
    { "TToolHeaderSimple", 32 },
    { "TToolHeader", 32 },
    { "TDetail", 80 },
    { "TContentHeader", 81 },
    { "TNewAmount", 131 },
    { "TSearchHeader", 48 },
    { "TSearchInfoHeader", 32 },
    { "TNavigationHeader", 66 },
    { "TItemHeader", 32 },
};
// The comparison is case-sensitive: "TSidebar" and "TSideBar..." are both spelled as the classes
// are, and evening them out would leave some bars unsized.
const char *const kSidebarClasses[] = { "TSidebar", "TSideBarAddItem", "TSideBarAddRemove", "TSideBarCaseData",
    "TSideBarHome", "TSideBarSimple", "TSidebarAddRemovePhoto", "TSidebarAreaItemDetail", "TSidebarMeasuresAndNotes" };
constexpr int kSidebarWidth = 110;

// The Android/tablet hardware back key.
constexpr int kHardwareBackKey = Qt::Key_Back;

// Every direct child fills the layer: the tab control and the overlays lie on top of each other.
class FillingLayer : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        // children() also holds objects that are no widgets, and child windows such as dialogs,
        // which keep a place of their own. Children are placed on a resize, so one added later
        // keeps its own geometry until the next.
        for (QObject *child : children()) {
            if (auto *widget = qobject_cast<QWidget *>(child); widget != nullptr && !widget->isWindow())
                widget->setGeometry(rect());
        }
    }
};

// A tab whose screen frame is not part of this build: it shows the screen's name.
class PlaceholderScreen : public TViewControllerBaseImpl { };

// One empty page a tab, named after the tab, in the tabs' order.
template <std::size_t N>
void addTabPages(QStackedWidget *tabControl, const TabName (&tabs)[N], std::map<TViewEnum, QWidget *> &pages)
{
    // The tab control owns the pages; the map just points to them. Each page gets its layout here
    // because createFrames() adds the screen through tab->layout().
    for (const TabName &tab : tabs) {
        auto *page = new QWidget(tabControl);
        page->setObjectName(QString::fromLatin1(tab.name));
        auto *pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        tabControl->addWidget(page);
        pages[tab.view] = page;
    }
}

QString shortClassName(const QObject *object)
{
    // "kirn::TDetail" has its last "::" at 4, so the text from 6 on, "TDetail", is returned. A
    // class without Q_OBJECT reports the name of its nearest base that has one.
    const QString name = QString::fromLatin1(object->metaObject()->className());
    const qsizetype colons = name.lastIndexOf(QLatin1String("::"));
    return colons < 0 ? name : name.mid(colons + 2);
}

// Scales with the size: at 550 the disc is inset by 27.5 and 495 across, and the letters are 137
// pixels high (550 / 4 in whole numbers).
QPixmap makeLogo(int size)
{
    QPixmap logo(size, size);
    // A new pixmap has undefined content, so the corners around the disc must be cleared first.
    logo.fill(Qt::transparent);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x2E, 0x7D, 0x32));
    painter.drawEllipse(QRectF(size * 0.05, size * 0.05, size * 0.9, size * 0.9));
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(size / 4);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QStringLiteral("KIRN"));
    return logo;
}

} // namespace

// The order of the steps matters: the logo before createSplash(), which shows it, the tabs before
// createFrames(), which fills them, and FormCreate() last, when the widgets its controller may
// reach exist.
TViewMain::TViewMain(MainViewApplication &application, QWidget *parent)
    : QWidget(parent)
    , m_application(application)
{
    setObjectName(QStringLiteral("ViewMain"));
    setWindowTitle(QStringLiteral("Veltrin KIRN"));
    resize(768, 1024);
    m_imageList.push_back(makeLogo(550));

    Timer1 = new QTimer(this);
    // One tick, one second after FormShow() starts it.
    Timer1->setInterval(1000);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this,
        [this] { GuardedCall(QStringLiteral("TViewMain.Timer1Timer"), [this] { Timer1Timer(); }); });

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    layoutScaling = new FillingLayer(this);
    layoutScaling->setObjectName(QStringLiteral("layoutScaling"));
    column->addWidget(layoutScaling);

    createTabs();
    createWaitMessage();
    createSplash();
    createFrames();
    FormCreate();
    // A box that takes keys (a number or a time box) would take the back key too; the window
    // sees it first.
    qApp->installEventFilter(this);
}

TViewMain::~TViewMain()
{
    // The screens go after this body, and one may still wait in an event loop of its own while it
    // goes (a finished synchronisation logs out): the idle tick must not reach a half-gone window,
    // and a screen's timer that fires in that loop must not reach the main controller, which goes
    // before them.
    qApp->removeEventFilter(this);
    disconnect(m_idleConnection);
    // Cleared if it still points to this window's controller; one that another window has put
    // there stays.
    if (m_application.PresentationController().controllerMain == m_controller.get())
        m_application.PresentationController().controllerMain = nullptr;
}

void TViewMain::createTabs()
{
    TCMain = new QStackedWidget(layoutScaling);
    TCMain->setObjectName(QStringLiteral("TCMain"));
    addTabPages(TCMain, kMainTabs, m_mainTabs);
    // Home is in front from the beginning, under the splash, until the start-up presents a screen.
    TCMain->setCurrentWidget(m_mainTabs.at(TViewEnum::Home));

    rectGrayBackground = new Rectangle(layoutScaling);
    rectGrayBackground->setObjectName(QStringLiteral("rectGrayBackground"));
    rectGrayBackground->SetFill(0x80000000);
    rectGrayBackground->setVisible(false);
    // The panel is a child of the background, so both are shown and hidden together. FillingLayer
    // resizes its direct children alone, which leaves the panel its fixed place: from 72 to 705
    // across in a window 768 wide.
    popAreaState = new TCalloutPanel(rectGrayBackground);
    popAreaState->setObjectName(QStringLiteral("popAreaState"));
    popAreaState->setGeometry(72, 80, 633, 689);
    popAreaState->SetCalloutWidth(23);
    popAreaState->SetCalloutLength(11);
    auto *popLayout = new QVBoxLayout(popAreaState);
    tcPopOver = new QStackedWidget(popAreaState);
    tcPopOver->setObjectName(QStringLiteral("tcPopOver"));
    popLayout->addWidget(tcPopOver);
    addTabPages(tcPopOver, kPopOverTabs, m_popOverTabs);
}

void TViewMain::createWaitMessage()
{
    // A direct child of the layer, so while visible it covers the tabs and the pop-over, made
    // before it.
    rectWaitMessage = new Rectangle(layoutScaling);
    rectWaitMessage->setObjectName(QStringLiteral("rectWaitMessage"));
    rectWaitMessage->SetFill(0x80000000);
    rectWaitMessage->setVisible(false);
    auto *centre = new QGridLayout(rectWaitMessage);
    auto *box = new Rectangle(rectWaitMessage);
    box->setObjectName(QStringLiteral("rectWaitMessageBox"));
    box->SetFill(kWhite);
    // The selector names this one box, so the rounded corners are not passed on to the labels
    // inside it.
    box->setStyleSheet(QStringLiteral("#rectWaitMessageBox { border-radius: 5px; }"));
    box->setFixedSize(338, 122);
    centre->addWidget(box, 0, 0, Qt::AlignCenter);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 8, 0);
    // The letter selects a glyph of the icon font set below; in a text font it would show as a
    // plain q.
    auto *glyph = new QLabel(QStringLiteral("q"), box);
    glyph->setObjectName(QStringLiteral("glyphWaitMessage"));
    glyph->setFont(IconFont(36));
    glyph->setFixedWidth(50);
    glyph->setAlignment(Qt::AlignCenter);
    row->addWidget(glyph);
    lblWaitMessage = new QLabel(box);
    lblWaitMessage->setObjectName(QStringLiteral("lblWaitMessage"));
    QFont font = lblWaitMessage->font();
    font.setPixelSize(18);
    lblWaitMessage->setFont(font);
    // The box has a fixed size, so a long message must wrap beside the 50 pixel glyph rather than
    // widen it.
    lblWaitMessage->setWordWrap(true);
    row->addWidget(lblWaitMessage, 1);
}

void TViewMain::createSplash()
{
    // Created last of the layers and not hidden, so it covers everything from the first show until
    // Timer1Timer() ends.
    rectSplash = new Rectangle(layoutScaling);
    rectSplash->setObjectName(QStringLiteral("rectSplash"));
    rectSplash->SetFill(kWhite);
    auto *grid = new QGridLayout(rectSplash);
    auto *logo = new QLabel(rectSplash);
    logo->setObjectName(QStringLiteral("imgSplashLogo"));
    logo->setFixedSize(550, 550);
    logo->setPixmap(m_imageList.front());
    grid->addWidget(logo, 0, 0, Qt::AlignCenter);
    // Stands in until FormShow() sets the real build text.
    lblBuildNumber = new QLabel(QStringLiteral("Build ---"), rectSplash);
    lblBuildNumber->setObjectName(QStringLiteral("lblBuildNumber"));
    lblBuildNumber->setFixedHeight(18);
    lblBuildNumber->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(lblBuildNumber, 1, 0);
    // The logo's row takes all spare height, which keeps the build number at the bottom edge.
    grid->setRowStretch(0, 1);
}

// Fills each tab by the maker registered for its view. The makers receive the presentation
// controller, so this runs before the start-up prepares the controllers.
void TViewMain::createFrames()
{
    TPresentationController &presentation = m_application.PresentationController();
    const auto &makers = ScreenFrameMakers();
    const auto fill = [&](TViewEnum view, QWidget *tab) {
        const auto maker = makers.find(view);
        if (maker != makers.end()) {
            // A maker may return null; the tab then stays empty, and no placeholder is registered
            // in its place.
            if (QWidget *frame = maker->second(tab, presentation))
                tab->layout()->addWidget(frame);
            return;
        }
        // Without a maker the tab shows the view's name and gets a controller with the default
        // hooks, which allows leaving and going back. The vector owns that controller, while the
        // presentation controller is given a bare pointer.
        auto *label = new QLabel(ViewEnumName(view), tab);
        label->setAlignment(Qt::AlignCenter);
        tab->layout()->addWidget(label);
        m_placeholderControllers.push_back(std::make_unique<PlaceholderScreen>());
        presentation.RegisterViewController(view, m_placeholderControllers.back().get());
    };
    // The map walks the views in enum order, main tabs before pop-over tabs.
    for (const auto &[view, tab] : m_mainTabs)
        fill(view, tab);
    for (const auto &[view, tab] : m_popOverTabs)
        fill(view, tab);
}

QWidget *TViewMain::MainTab(TViewEnum view) const
{
    const auto found = m_mainTabs.find(view);
    return found != m_mainTabs.end() ? found->second : nullptr;
}

QWidget *TViewMain::PopOverTab(TViewEnum view) const
{
    const auto found = m_popOverTabs.find(view);
    return found != m_popOverTabs.end() ? found->second : nullptr;
}

QPixmap TViewMain::ImageListPicture(int index) const
{
    // An index outside the list gives a null pixmap: with the logo alone in it, 0 is valid, 1 and
    // -1 are not.
    return index >= 0 && index < int(m_imageList.size()) ? m_imageList[std::size_t(index)] : QPixmap();
}

void TViewMain::FormCreate()
{
    // Every number the system formats or parses uses "." as decimal separator.
    QLocale::setDefault(QLocale::c());
    // The application is given the controller as a bare pointer, while the window keeps ownership;
    // that is why the destructor takes the pointer back.
    m_controller = std::make_unique<TControllerMain>(this);
    m_application.InitializeMainView(this, m_controller.get());
    m_application.SetPopover(popAreaState);
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(thread())) {
        // aboutToBlock comes each time the event loop has run out of work and is about to wait.
        // The connection is kept so that the destructor can cut it before the members go.
        m_idleConnection
            = connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { DoOnIdle(); });
    }
}

// Runs before every wait of the event loop, so slow work added here would be felt in the whole
// window.
void TViewMain::DoOnIdle()
{
    m_application.SetIdleTickTime(QDateTime::currentDateTime());
}

void TViewMain::showEvent(QShowEvent *event)
{
    // Qt sends this event at every show, not just the first, so FormShow() must bear being
    // repeated.
    QWidget::showEvent(event);
    GuardedCall(QStringLiteral("TViewMain.FormShow"), [this] { FormShow(); });
}

void TViewMain::FormShow()
{
    // The frames exist since the constructor, so their sizes can be set before the first painting.
    for (const auto &part : kPartHeights)
        SetPartHeight(QString::fromLatin1(part.partClass), part.height);
    for (const char *sidebar : kSidebarClasses)
        SetPartWidth(QString::fromLatin1(sidebar), kSidebarWidth);
    SetButtonFontFamily(QString());
    // The start-up runs once, however often the window is shown.
    if (!m_startupArmed) {
        // Set before the work, so that another show event arriving meanwhile does not start it
        // twice. PrepareStartup() goes ahead of the timer to use the splash's second for reading.
        m_startupArmed = true;
        m_application.PrepareStartup();
        Timer1->start();
    }
    lblBuildNumber->setText(GetBuildString());
}

void TViewMain::Timer1Timer()
{
    Timer1->stop();
    // The splash goes also when the start-up fails, so the window does not stay covered.
    struct HideSplash {
        QWidget *splash;
        // Runs when Timer1Timer() is left, by return or by exception, so the splash stays in front
        // for the whole of Startup().
        ~HideSplash() { splash->setVisible(false); }
    } hideSplash { rectSplash };
    m_application.Startup();
}

void TViewMain::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    GuardedCall(QStringLiteral("TViewMain.FormResize"), [this] { FormResize(); });
}

void TViewMain::FormResize()
{
    Log(ltInfo, QStringLiteral("TViewMain.FormResize : Start"));
    // Reset first, so that a platform without metrics, or without a service, ends at 1.0.
    screenScale = 1.0;
    const std::optional<DisplayMetrics> metrics = m_displayMetrics ? m_displayMetrics() : std::nullopt;
    if (metrics) {
        Log(ltInfo, QStringLiteral("TViewMain.FormResize : DisplayMetrics"));
        if (metrics->screenScale > 1.0 && metrics->pixelsPerInch > 0) {
            Log(ltInfo, QStringLiteral("screen scale : ") + FloatToText(metrics->screenScale));
            Log(ltInfo, QStringLiteral("screen size (inches) : ") + FloatToText(ScreenSizeInInches(*metrics)));
        }
        screenScale = ScreenScaleFor(*metrics);
    }
    // Without a controller or a control mover the scale is just stored. A scale of 1.0 is not
    // passed on.
    if (m_controller && m_controller->ControlMover() && screenScale != 1.0)
        m_controller->ControlMover()->SetContentScale(screenScale);
}

bool TViewMain::eventFilter(QObject *watched, QEvent *event)
{
    // The order of the tests carries the casts: the type is checked before the event is read as a
    // key event, and isWidgetType() before the object is taken for a widget, since an application
    // filter also sees windows and other objects. isAncestorOf() stops at window borders, so keys
    // of separate dialog windows pass. With the on-screen keyboard open the key also goes on to
    // its receiver.
    const QEvent::Type type = event->type();
    if ((type != QEvent::KeyPress && type != QEvent::KeyRelease)
        || static_cast<QKeyEvent *>(event)->key() != kHardwareBackKey || !watched->isWidgetType()
        || (watched != this && !isAncestorOf(static_cast<QWidget *>(watched)))
        || (m_controller && m_controller->KeyboardVisible()))
        return QWidget::eventFilter(watched, event);
    // The key is the window's: it acts once, when it is let go.
    if (type == QEvent::KeyRelease && !static_cast<QKeyEvent *>(event)->isAutoRepeat())
        GuardedCall(QStringLiteral("TViewMain.FormKeyUp"), [this] { FormKeyUp(); });
    // Press and repeats are swallowed too, so the focused control does not react to half of the
    // key stroke.
    return true;
}

void TViewMain::FormKeyUp()
{
    // An open dialog is left first: the screen below it, and the file it was opened for, stay until
    // the next press.
    if (!LeaveTopDialogForBackKey(this))
        m_application.PresentationController().Back();
}

void TViewMain::closeEvent(QCloseEvent *event)
{
    // A synchronisation run must deliver its end first; the program ends after it.
    if (IsSyncRunActive()) {
        // Ignoring the event keeps the window open, and the requested exit with code 0 takes over
        // from the close.
        RequestProgramExit(0);
        event->ignore();
        return;
    }
    // No answer is taken from the leaving, so a screen cannot refuse the close here.
    GuardedCall(QStringLiteral("TViewMain.FormClose"),
        [this] { LeaveForWindowClose(this, m_application.PresentationController()); });
    event->accept();
}

// Walks the pages of TCMain, each page itself included; the pop-over's pages are in another stack
// and are not reached. The visitor must not add or delete children, because the child lists are
// being walked while it runs.
void TViewMain::visitTabControls(const std::function<void(QWidget *control)> &visit) const
{
    // Depth first, children in their order.
    const std::function<void(QWidget *)> walk = [&](QWidget *widget) {
        visit(widget);
        for (QObject *child : widget->children()) {
            if (auto *control = qobject_cast<QWidget *>(child))
                walk(control);
        }
    };
    for (int i = 0; i < TCMain->count(); ++i)
        walk(TCMain->widget(i));
}

void TViewMain::SetPartHeight(const QString &partClass, int height)
{
    // Compares the control's own class name: a subclass of "TDetail" with Q_OBJECT has another
    // name and keeps its height.
    visitTabControls([&](QWidget *control) {
        if (shortClassName(control) == partClass)
            control->setFixedHeight(height);
    });
}

void TViewMain::SetPartWidth(const QString &partClass, int width)
{
    // Same exact match as in SetPartHeight(), so each side bar class needs its own entry in the
    // list.
    visitTabControls([&](QWidget *control) {
        if (shortClassName(control) == partClass)
            control->setFixedWidth(width);
    });
}

void TViewMain::SetButtonFontFamily(const QString &fontFamily)
{
    visitTabControls([&](QWidget *control) {
        // QAbstractButton takes in check boxes and radio buttons as well as push buttons.
        if (qobject_cast<QAbstractButton *>(control) != nullptr) {
            // No family stands for the application's default one.
            QFont font = control->font();
            // Families alone are replaced in a copy of the control's font, so its size and weight
            // stay.
            font.setFamilies(fontFamily.isEmpty() ? QApplication::font().families() : QStringList { fontFamily });
            control->setFont(font);
        }
    });
}

} // namespace kirn
