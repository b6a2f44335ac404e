/*
 * Builds the converter editor and switches its pages over one parameter tuple shared with the
 * owner. The constructor lays out the form, adds the pages, then shows the kind found in the
 * tuple; that order matters, because each step uses what the previous one made. A click on a kind
 * goes through OnRBClicked, which swaps the tuple's contents, and SetParameters, which has new
 * models built on the tuple and hands them to the page. The kind number ties it together: it is
 * the index in kButtons and m_RadioButtons, the button's m_Data and the ZMProcessing value.
 */
#include "zm_ide/converters/zm_converters_base_widget.h"

#include "zm_common/files/zm_settings_store.h"

#include "zm_ide/converters/zm_converters_classes.h"
#include "zm_ide/converters/zm_converters_pages.h"
#include "zm_ide/property_editors/zm_value_editor_inputs.h"
#include "zm_ide/settings_program/zm_ide_settings.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QSettings>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

struct KindButton
{
    const char* name;
    const char* caption;
    const char* row;
};

// The position is the kind number, so reordering rows changes what a button selects. A doubled
// ampersand in a caption is shown by Qt as a single one instead of marking a shortcut key.
const KindButton kButtons[] = {
    {"rbNo", "No", "horizontalLayout_15"},
    {"rbValues", "Values", "horizontalLayout_14"},
    {"rbValueInRange", "Value In Range", "horizontalLayout_6"},
    {"rbValueEqualsConst", "Value = Const", "horizontalLayout_7"},
    {"rbValueLessConst", "Value < Const", "horizontalLayout_8"},
    {"rbValueMoreConst", "Value > Const", "horizontalLayout_9"},
    {"rbValueMoreOrEqualConst", "Value >= Const", "horizontalLayout_10"},
    {"rbValueLessOrEqualConst", "Value <= Const", "horizontalLayout_11"},
    {"rbValueBitANDConst", "Value && Const", "horizontalLayout_3"},
    {"rbValuesAndMasks", "Value && Mask != 0", "horizontalLayout_12"},
    {"rbValuesAndMaskEqualsMask", "Value && Mask == Mask", "horizontalLayout_16"},
};

// Which kinds a source dimension offers: lists and ranges need more than a flag, the bit kinds
// an integer.
bool kindEnabled(int kind, CZMDataDimension input)
{
    // Relies on the declaration order of CZMDataDimension. For a dtBOOL source this fails and so
    // does the test for kinds 8 to 10, which leaves kinds 0 and 3 to 7 enabled.
    if (kind == 1 || kind == 2)
        return input > dtBOOL;
    if (kind >= 8)
        return input != dtBIT && input != dtBOOL && input != dtREAL && input != dtLREAL;
    return true;
}

// Maps a kind to its index in the stack, so the numbers must follow the order of the addWidget
// calls in InitStackedWidget. The range kind and both mask list kinds share page 2.
int pageOf(ZMProcessing kind)
{
    switch (kind) {
    case ZMProcessing::No:
        return 0;
    case ZMProcessing::Values:
        return 1;
    case ZMProcessing::ValueInRange:
    case ZMProcessing::ValuesAndMasks:
    case ZMProcessing::ValuesAndMaskEqualsMask:
        return 2;
    // The comparisons with one constant, kinds 3 to 8, share page 3. An unknown kind would land
    // here too, which is why SetParameters checks validKind first.
    default:
        return 3;
    }
}

bool validKind(ZMProcessing kind)
{
    return static_cast<int>(kind) >= 0 && static_cast<int>(kind) <= 10;
}

} // namespace

ZMConvertersBaseWidget::ZMConvertersBaseWidget(QString params, paramsTuple_t& tuple,
                                               QWidget* parent)
    : QWidget(parent), m_sParams(std::move(params)), m_Tuple(tuple)
{
    buildForm();
    InitStackedWidget();
    InitParameters();
}

void ZMConvertersBaseWidget::buildForm()
{
    setObjectName(QStringLiteral("ZMConvertersBaseWidget"));
    resize(400, 300);
    auto* top = new QVBoxLayout(this);
    top->setObjectName(QStringLiteral("verticalLayout"));
    top->setSpacing(0);
    auto* holder = new QWidget(this);
    holder->setObjectName(QStringLiteral("widget"));
    top->addWidget(holder);
    auto* holderLayout = new QHBoxLayout(holder);
    holderLayout->setObjectName(QStringLiteral("horizontalLayout_13"));
    holderLayout->setSpacing(0);
    m_pSplitter = new QSplitter(Qt::Horizontal, holder);
    m_pSplitter->setObjectName(QStringLiteral("splitter"));
    holderLayout->addWidget(m_pSplitter);

    // A widget created with the splitter as parent is added to it in creation order, so this pane
    // is size 0 and the algorithm pane is size 1 in Load and Save.
    auto* pane0 = new QWidget(m_pSplitter);
    pane0->setObjectName(QStringLiteral("horizontalLayoutWidget_4"));
    auto* pane0Layout = new QHBoxLayout(pane0);
    pane0Layout->setObjectName(QStringLiteral("horizontalLayout_5"));
    m_pStacked = new QStackedWidget(pane0);
    m_pStacked->setObjectName(QStringLiteral("stackedWidget"));
    m_pStacked->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    pane0Layout->addWidget(m_pStacked);

    auto* pane1 = new QWidget(m_pSplitter);
    pane1->setObjectName(QStringLiteral("verticalLayoutWidget_2"));
    auto* pane1Layout = new QVBoxLayout(pane1);
    pane1Layout->setObjectName(QStringLiteral("verticalLayout_4"));
    pane1Layout->setSpacing(0);
    auto* scroll = new QScrollArea(pane1);
    scroll->setObjectName(QStringLiteral("scrollArea"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    scroll->setWidgetResizable(true);
    pane1Layout->addWidget(scroll);
    // Created without a parent because setWidget below hands it to the scroll area, which then
    // owns it.
    auto* contents = new QWidget;
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    auto* contentsLayout = new QVBoxLayout(contents);
    contentsLayout->setObjectName(QStringLiteral("verticalLayout_6"));
    contentsLayout->setSpacing(2);
    auto* group = new QGroupBox(tr("Algorithm"), contents);
    group->setObjectName(QStringLiteral("gbAlgorithm"));
    contentsLayout->addWidget(group);
    scroll->setWidget(contents);

    auto* rows = new QVBoxLayout(group);
    rows->setObjectName(QStringLiteral("verticalLayout_5"));
    rows->setSpacing(0);
    const QMargins margins = rows->contentsMargins();
    rows->setContentsMargins(margins.left(), 4, margins.right(), margins.bottom());
    for (int kind = 0; kind <= 10; ++kind) {
        auto* row = new QHBoxLayout;
        row->setObjectName(QString::fromLatin1(kButtons[kind].row));
        auto* button = new ZMRadioButton(group);
        button->setObjectName(QString::fromLatin1(kButtons[kind].name));
        button->setText(tr(kButtons[kind].caption));
        button->setMinimumWidth(200);
        // Exclusivity is kept by checkOnly instead of Qt, which also makes it possible to have no
        // button checked.
        button->setAutoExclusive(false);
        button->m_Data = kind;
        row->addWidget(button);
        row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        rows->addLayout(row);
        m_RadioButtons << button;
        connect(button, &QAbstractButton::clicked, this, &ZMConvertersBaseWidget::OnRBClicked);
    }
    rows->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    // The rows take indexes 0 to 10, so 11 is the spacer; it absorbs the spare height and keeps
    // the buttons together at the top.
    rows->setStretch(11, 1);
}

void ZMConvertersBaseWidget::InitStackedWidget()
{
    // The first widget added becomes the current one, so this page stays visible when
    // SetParameters rejects the kind.
    m_pStacked->addWidget(new ZMConvertersDirectWidget(m_pStacked));
    m_pStacked->addWidget(new ZMConvertersValuesWidget(m_pStacked));
    m_pStacked->addWidget(new ZMConvertersValuesInRangeWidget(m_pStacked));
    m_pStacked->addWidget(new ZMConvertersValueWidget(m_pStacked));
}

// Crosses from the widget to the interface it also implements. Callers use the result unchecked,
// so every page put in the stack must implement IStackedWidgetInterface.
IStackedWidgetInterface* ZMConvertersBaseWidget::pageInterface(int index) const
{
    return dynamic_cast<IStackedWidgetInterface*>(m_pStacked->widget(index));
}

QWidget* ZMConvertersBaseWidget::Page(int index) const
{
    return m_pStacked->widget(index);
}

QWidget* ZMConvertersBaseWidget::CurrentPage() const
{
    return m_pStacked->currentWidget();
}

int ZMConvertersBaseWidget::CurrentPageIndex() const
{
    return m_pStacked->currentIndex();
}

// Does not nest: passing false unblocks the buttons whatever their state was before.
void ZMConvertersBaseWidget::BlockRBSignals(bool block)
{
    for (ZMRadioButton* button : qAsConst(m_RadioButtons))
        button->blockSignals(block);
}

// Leaves the button of this kind checked and clears the others; a number that matches no button
// clears them all. The blocking holds back the toggled signals that setChecked would send.
void ZMConvertersBaseWidget::checkOnly(int kind)
{
    BlockRBSignals(true);
    for (ZMRadioButton* button : qAsConst(m_RadioButtons))
        button->setChecked(button->m_Data.toInt() == kind);
    BlockRBSignals(false);
}

void ZMConvertersBaseWidget::InitParameters()
{
    const CZMDataDimension input = std::get<1>(m_Tuple);
    // Disabling stops new choices only. A stored kind that the source does not offer is still
    // checked and shown, for example a mask kind on a dtREAL source.
    for (int kind = 0; kind <= 10; ++kind)
        m_RadioButtons[kind]->setEnabled(kindEnabled(kind, input));
    checkOnly(static_cast<int>(std::get<2>(m_Tuple)));
    SetParameters(std::get<0>(m_Tuple), std::get<2>(m_Tuple), false);
    m_Cache.insert(std::get<2>(m_Tuple), m_Tuple);
    // The first click stores the tuple under this kind, so it must name what is shown by then.
    m_CurrentKind = std::get<2>(m_Tuple);
}

void ZMConvertersBaseWidget::SetParameters(CZMDataDimension dimension,
                                           const ZMProcessing& processing, bool reset)
{
    // Returns before the tuple is touched, so an unknown kind number stays in it until the user
    // picks another one.
    if (!validKind(processing))
        return;
    // Written before the models are created, since they receive the tuple but not the kind.
    // InitParameters passes this very element by reference, in which case the assignment changes
    // nothing.
    std::get<2>(m_Tuple) = processing;
    const int index = pageOf(processing);
    m_pStacked->setCurrentIndex(index);
    if (processing == ZMProcessing::No)
        return;
    IStackedWidgetInterface* page = pageInterface(index);
    QWidget* pageWidget = m_pStacked->widget(index);
    const zm_converters::PageModels models =
        zm_converters::CreatePageModels(dimension, processing, m_Tuple, reset, pageWidget);
    page->SetModel(models.model, models.delegate);
    // The single comparison kinds come without a default model, so the page's default table is set
    // for the list, range and mask list kinds alone.
    if (models.defaultModel)
        page->SetDefaultModel(models.defaultModel, models.defaultDelegate);
}

// Works only as a slot of a button's signal, because the kind is taken from sender(); a direct
// call finds no button and does nothing.
void ZMConvertersBaseWidget::OnRBClicked(bool /*checked*/)
{
    auto* button = qobject_cast<ZMRadioButton*>(sender());
    if (!button)
        return;
    const auto kind = static_cast<ZMProcessing>(button->m_Data.toInt());
    // With auto-exclusion off, clicking the checked button unchecks it; this checks it again.
    checkOnly(static_cast<int>(kind));
    const CZMDataDimension output = std::get<0>(m_Tuple);
    // Must come before the tuple is overwritten, or the entries of the kind being left are lost.
    // Starting at kind 1 and clicking 3 stores 1 and creates 3 from defaults; clicking 1 again
    // stores the edited 3 and restores 1.
    m_Cache.insert(m_CurrentKind, m_Tuple);
    if (m_Cache.contains(kind)) {
        // Assigns through the reference, so the owner's tuple changes at once.
        m_Tuple = m_Cache.value(kind);
        SetParameters(output, kind, false);
    } else {
        SetParameters(output, kind, true);
        m_Cache.insert(kind, m_Tuple);
    }
    m_CurrentKind = kind;
    // The models just set have not been given the coding yet, so the current one is applied again.
    UpdateCoding(m_Coding);
}

// Differs from UpdateCoding in calling InitEncoding on each page first. Hidden pages are included
// in both.
void ZMConvertersBaseWidget::SetCurrentCoding(CZMDataCoding coding)
{
    m_Coding = coding;
    for (int i = 0; i < m_pStacked->count(); ++i) {
        pageInterface(i)->InitEncoding(coding);
        pageInterface(i)->UpdateEncoding(coding);
    }
}

void ZMConvertersBaseWidget::UpdateCoding(CZMDataCoding coding)
{
    m_Coding = coding;
    for (int i = 0; i < m_pStacked->count(); ++i)
        pageInterface(i)->UpdateEncoding(coding);
}

void ZMConvertersBaseWidget::ResetModel()
{
    for (int i = 0; i < m_pStacked->count(); ++i)
        pageInterface(i)->ResetModel();
}

void ZMConvertersBaseWidget::ReleaseAll()
{
    for (int i = 0; i < m_pStacked->count(); ++i)
        pageInterface(i)->ReleaseAll();
}

// The key is a plain prefix, so Save must be given the same one. Without stored values the panes
// get 300 and 170, which the splitter scales to the width it has.
void ZMConvertersBaseWidget::Load(const QString& key)
{
    const zm_ide::Settings* settings = zm_ide::Settings::instance();
    QSettings store(settings->GetProgramOrganization(), settings->GetProgramApplication());
    m_pSplitter->setSizes({store.value(key + QStringLiteral("S0"), 300).toInt(),
                           store.value(key + QStringLiteral("S1"), 170).toInt()});
}

void ZMConvertersBaseWidget::Save(const QString& key)
{
    const zm_ide::Settings* settings = zm_ide::Settings::instance();
    QSettings store(settings->GetProgramOrganization(), settings->GetProgramApplication());
    const QList<int> sizes = m_pSplitter->sizes();
    store.setValue(key + QStringLiteral("S0"), sizes.value(0));
    store.setValue(key + QStringLiteral("S1"), sizes.value(1));
    zm_settings_store::Written(store);
}
