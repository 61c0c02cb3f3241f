#include "shell/OpenContent.h"

#include "notch/NotchModel.h"
#include "shell/OpenHeader.h"
#include "shell/PaneArea.h"
#include "shell/PaneHeight.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int kHeaderSide = 14;
} // namespace

OpenContent::OpenContent(NotchModel& model, const NotchStores& stores, Clock& clock, QWidget* parent,
                         PaneTable::Builder build)
    : QWidget(parent), m_model(model), m_stores(stores), m_context{model, m_stores, clock}
{
    setObjectName(QStringLiteral("OpenContent"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);

    m_header = new OpenHeader(m_model, m_stores.prefs, [this](NotchTab tab) { chooseTab(tab); }, this);
    m_area = new PaneArea(m_context, std::move(build), this);
    connect(m_area, &PaneArea::reportedHeightChanged, this, &OpenContent::applyHeight);
    connect(&m_model, &NotchModel::tabChanged, this, [this] { m_area->showTab(m_model.tab(), m_fadeNextTab); });
    connect(&m_model, &NotchModel::notchChanged, this, &OpenContent::place);
    m_area->showTab(m_model.tab(), false);
    place();
}

OpenContent::~OpenContent() = default;

int OpenContent::headerHeight() const
{
    return std::max(32, int(std::ceil(m_model.notchSize().height())));
}

void OpenContent::chooseTab(NotchTab tab)
{
    m_fadeNextTab = true;
    m_model.setTab(tab);
    m_fadeNextTab = false;
}

void OpenContent::applyHeight(double reported)
{
    if (const auto height = PaneHeight::next(reported, m_model.openHeight()))
        m_model.setOpenHeight(*height);
    place();
}

void OpenContent::place()
{
    // Laid out at the open notch's full width, centred, so that nothing reflows while the
    // outline grows around it; the outline cuts off what lies outside it.
    const int left = (width() - PaneArea::kWidth) / 2;
    const int header = headerHeight();
    m_header->setGeometry(left + kHeaderSide, 0, PaneArea::kWidth - 2 * kHeaderSide, header);
    m_area->setGeometry(left, header, PaneArea::kWidth, int(std::ceil(m_area->reportedHeight())));
}

void OpenContent::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}
