// TMonthCalendar and TDateTimePicker.

#include "platform/classlib/ComCtrls_DateTime.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/classlib/ComCtrlMessages.h"
#include "platform/classlib/ControlPaint.h"

namespace tarvel {

namespace {

// Width of the strip at the right of the picker's client area that holds the drop-down arrow or
// the up-down; ButtonRect uses it.
constexpr int kDateTimeButtonWidth = 16;
// Indexed by month_ - 1 for the calendar title.
const char* const kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
// Sunday comes first to match FirstCellDate, which starts each grid on a Sunday, so column 0 is
// always Sunday.
const char* const kDayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// Tries 31, then 30, then 29, and stops at 28 without checking it. For February in a leap year, 31
// and 30 fail and 29 passes; otherwise 29 fails as well and the loop ends at 28. A month outside 1
// .. 12 fails every check and gives 28.
int DaysInMonth(int year, int month) {
    int d = 31;
    while (d > 28 && !IsValidDate(year, month, d)) --d;
    return d;
}

// Drops the time of day by flooring the day count.
TDateTime DatePart(TDateTime v) { return std::floor(v); }

// Moves by whole months, keeping the day where the month has it.
TDateTime AddMonths(TDateTime value, int months) {
    DateParts p = DecodeDateTime(value);
    // Counts months from year 0, so carries across years fall out of the division: December plus 1
    // gives month 1 of the next year. A 31st moved into February becomes the 28th or 29th through
    // DaysInMonth.
    int index = p.year * 12 + (p.month - 1) + months;
    p.year = index / 12;
    p.month = index % 12 + 1;
    // A result outside years 1 .. 9999 leaves the value unchanged instead of encoding it.
    if (p.year < 1 || p.year > 9999) return value;
    p.day = std::min(p.day, DaysInMonth(p.year, p.month));
    return EncodeDateTime(p);
}

}  // namespace

// ---- TDateRange -------------------------------------------------------------------------------

bool TDateRange::Contains(TDateTime date) const {
    // A bound of zero means there is no bound on that side. Only whole days are compared, so any
    // time on the last allowed day is still inside the range.
    const TDateTime d = DatePart(date);
    return (MinDate == 0 || d >= DatePart(MinDate)) && (MaxDate == 0 || d <= DatePart(MaxDate));
}

TDateTime TDateRange::Clamp(TDateTime value) const {
    // Keeps the time of day and moves only the date onto the nearer bound. Example: a value one
    // day before MinDate, at fraction 0.5, returns MinDate + 0.5.
    const TDateTime time = value - DatePart(value);
    if (MinDate != 0 && DatePart(value) < DatePart(MinDate)) return DatePart(MinDate) + time;
    if (MaxDate != 0 && DatePart(value) > DatePart(MaxDate)) return DatePart(MaxDate) + time;
    return value;
}

void TDateRange::Check(TDateTime value) const {
    // Throws before the caller stores anything, so a rejected value leaves its owner unchanged.
    if (MinDate != 0 && DatePart(value) < DatePart(MinDate))
        throw EDateTimeError("Date is less than minimum of " + DateToStr(MinDate));
    if (MaxDate != 0 && DatePart(value) > DatePart(MaxDate))
        throw EDateTimeError("Date exceeds maximum of " + DateToStr(MaxDate));
}

void TDateRange::SetMin(TDateTime date) {
    // Rejects a minimum later than an existing maximum. Zero clears the bound; any other date is
    // stored without its time.
    if (date != 0 && MaxDate != 0 && DatePart(date) > DatePart(MaxDate))
        throw EDateTimeError("Minimum date " + DateToStr(date) + " is after the maximum date " +
                             DateToStr(MaxDate));
    MinDate = date == 0 ? 0 : DatePart(date);
}

void TDateRange::SetMax(TDateTime date) {
    // Mirror of SetMin: rejects a maximum earlier than an existing minimum.
    if (date != 0 && MinDate != 0 && DatePart(date) < DatePart(MinDate))
        throw EDateTimeError("Maximum date " + DateToStr(date) + " is before the minimum date " +
                             DateToStr(MinDate));
    MaxDate = date == 0 ? 0 : DatePart(date);
}

void TMonthCalColors::Assign(TPersistent* source) {
    // Copies the six colours from another TMonthCalColors; any other kind of source goes to
    // TPersistent::Assign.
    if (auto* s = dynamic_cast<TMonthCalColors*>(source)) {
        BackColor = s->BackColor;
        TextColor = s->TextColor;
        TitleBackColor = s->TitleBackColor;
        TitleTextColor = s->TitleTextColor;
        MonthBackColor = s->MonthBackColor;
        TrailingTextColor = s->TrailingTextColor;
        return;
    }
    TPersistent::Assign(source);
}

// ---- TMonthCalendar --------------------------------------------------------------------------

void TMonthCalendar::DeclareMessages(TMessageTable& t) {
    // Routes WM_GETDLGCODE to WMGetDlgCode so that the calendar receives the arrow keys.
    t.Add<&TMonthCalendar::WMGetDlgCode>(WM_GETDLGCODE);
}

TMonthCalendar::TMonthCalendar(TComponent* owner) : TCustomControl(owner) {
    ControlStyle = {csClickEvents, csDoubleClicks, csOpaque};
    // Default size 191 by 154, the same size the picker gives its drop-down calendar.
    SetBounds(0, 0, 191, 154);
    SetTabStop(true);
    // The range is still empty at this point, so Check cannot throw.
    SetDate(Today());
}

TMonthCalendar::~TMonthCalendar() = default;

TDateTime TMonthCalendar::Today() const {
    // When TodayProvider is set it replaces the system date; either way the time is dropped.
    return DatePart(TodayProvider ? TodayProvider() : ::tarvel::Date());
}

void TMonthCalendar::SetDate(TDateTime date) {
    // Check runs first, so a date outside the range throws and leaves the date, shown month and
    // year untouched. On success, the shown month jumps to the new date's month.
    range_.Check(date);
    date_ = DatePart(date);
    const DateParts p = DecodeDateTime(date_);
    year_ = p.year;
    month_ = p.month;
    Invalidate();
}

void TMonthCalendar::SetMinDate(TDateTime date) {
    // Works on a copy, so if SetMin throws, range_ keeps its old bounds.
    TDateRange range = range_;
    range.SetMin(date);
    SetRange(range);
}

void TMonthCalendar::SetMaxDate(TDateTime date) {
    TDateRange range = range_;
    range.SetMax(date);
    SetRange(range);
}

void TMonthCalendar::SetRange(const TDateRange& range) {
    // A date that now falls outside the range is moved onto the nearer bound, and SetDate then
    // shows its month. If the shown month still has no allowed day, SetDate(date_) brings the view
    // back to the date's own month.
    range_ = range;
    if (!range_.Contains(date_)) SetDate(range_.Clamp(date_));
    if (!MonthAllowed(year_, month_)) SetDate(date_);
    Invalidate();
}

bool TMonthCalendar::MonthAllowed(int year, int month) const {
    // A month is allowed when any of its days falls in the range: its last day is not before
    // MinDate and its first day is not after MaxDate. Months outside years 1 .. 9999 are never
    // allowed, which stops the title arrows at both ends.
    if (year < 1 || year > 9999 || month < 1 || month > 12) return false;
    const TDateTime first = EncodeDate(year, month, 1),
                    last = EncodeDate(year, month, DaysInMonth(year, month));
    return (range_.MinDate == 0 || last >= range_.MinDate) &&
           (range_.MaxDate == 0 || first <= range_.MaxDate);
}

void TMonthCalendar::StepMonth(int step) {
    // Uses the same month arithmetic as AddMonths: month 1 with step -1 gives index year*12 - 1,
    // which divides into the year before and month 12. ShowMonth then refuses any month with no
    // allowed day.
    const int index = year_ * 12 + month_ - 1 + step;
    ShowMonth(index / 12, index % 12 + 1);
}

void TMonthCalendar::ShowMonth(int year, int month) {
    // Changes only the shown month; the selected date stays as it is.
    if (!MonthAllowed(year, month)) return;
    year_ = year;
    month_ = month;
    Invalidate();
}

void TMonthCalendar::SetCalColors(TMonthCalColors* colors) {
    // Copies the colours into the calendar's own colours_ member through Assign.
    colors_.Assign(colors);
    Invalidate();
}

void TMonthCalendar::SetShowToday(bool v) {
    showToday_ = v;
    Invalidate();
}

// Measures "Wg" so the line is tall enough for both ascenders and descenders, then adds 2.
int TMonthCalendar::LineHeight() { return MeasureText(Font(), "Wg", 0, false).cy + 2; }
// The title band is one line plus 6.
int TMonthCalendar::HeaderHeight() { return LineHeight() + 6; }

TRect TMonthCalendar::TitleRect() { return TRect{0, 0, ClientWidth(), HeaderHeight()}; }
TRect TMonthCalendar::PrevButtonRect() {
    const TRect t = TitleRect();
    // A square inset by 2 at the title's left end: with a header 22 high it runs from 2 to 20 on
    // both axes. NextButtonRect is the same square at the right end.
    return TRect{t.left + 2, t.top + 2, t.left + 2 + t.Height() - 4, t.bottom - 2};
}
TRect TMonthCalendar::NextButtonRect() {
    const TRect t = TitleRect();
    return TRect{t.right - 2 - (t.Height() - 4), t.top + 2, t.right - 2, t.bottom - 2};
}
TRect TMonthCalendar::TodayRect() {
    // Empty when the today line is hidden, so Contains tests against it fail.
    if (!showToday_) return TRect{};
    return TRect{0, ClientHeight() - LineHeight() - 2, ClientWidth(), ClientHeight()};
}

TRect TMonthCalendar::CellRect(int row, int col) {
    // The grid starts below the title and the day-name line, and ends at the today line or at the
    // bottom. It has six equal rows, each at least 1 high. Columns use col * w / 7 so rounding
    // spreads over them: with w = 191, column 0 spans 0 .. 27 and column 6 spans 163 .. 191.
    const int top = HeaderHeight() + LineHeight() + 2;
    const int bottom = showToday_ ? TodayRect().top : ClientHeight();
    const int w = ClientWidth();
    const int h = std::max(1, (bottom - top) / 6);
    const int left = col * w / 7, right = (col + 1) * w / 7;
    return TRect{left, top + row * h, right, top + (row + 1) * h};
}

TDateTime TMonthCalendar::FirstCellDate() const {
    // Six rows of seven days always reach the month's end, because at most six leading days plus
    // 31 days fill 37 of the 42 cells.
    const TDateTime first = EncodeDate(year_, month_, 1);
    return first - (DayOfWeek(first) - 1);  // back to the Sunday on or before the 1st
}

// Cells count on from the grid's first Sunday, so row 1, column 0 is seven days after row 0,
// column 0.
TDateTime TMonthCalendar::CellDate(int row, int col) const { return FirstCellDate() + row * 7 + col; }

TRect TMonthCalendar::DayRect(int day) {
    // Days outside the shown month get an empty rectangle. Otherwise the day's distance from the
    // first cell picks its row and column.
    if (day < 1 || day > DaysInMonth(year_, month_)) return TRect{};
    const int offset = static_cast<int>(EncodeDate(year_, month_, day) - FirstCellDate());
    return CellRect(offset / 7, offset % 7);
}

// One item for each day of the shown month.
int TMonthCalendar::UiItemCount() { return DaysInMonth(year_, month_); }

int TMonthCalendar::UiItemIndex() {
    // Zero-based day of the selected date, or -1 when another month is shown.
    const DateParts p = DecodeDateTime(date_);
    return (p.year == year_ && p.month == month_) ? p.day - 1 : -1;
}

void TMonthCalendar::Paint() {
    HDC dc = Canvas()->Handle();
    const TRect c = ClientRect();
    // Paints in layers from the back: whole background, title band, month and year text, arrows,
    // day names, rule, grid, day numbers, today line and focus frame.
    FillColor(dc, c, colors_.BackColor);
    const TRect title = TitleRect();
    FillColor(dc, title, colors_.TitleBackColor);
    DrawCaption(dc, Font(), String(kMonthNames[month_ - 1]) + " " + IntToStr(year_), title,
                DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, colors_.TitleTextColor);
    // Arrow triangles in the title's text colour.
    auto arrow = [&](TRect r, bool left) {
        // Draws four vertical strokes that grow from 1 to 7 pixels long. For the left arrow x
        // climbs from cx - 2, so the one-pixel tip points left; for the right arrow x falls from
        // cx + 1.
        const int cy = r.top + r.Height() / 2, cx = r.left + r.Width() / 2;
        for (int i = 0; i < 4; ++i) {
            const int x = left ? cx - 2 + i : cx + 1 - i;
            DrawLine(dc, x, cy - i, x, cy + i + 1, colors_.TitleTextColor);
        }
    };
    // Month index of the shown month, reused to test the months on either side. An arrow appears
    // only when that neighbouring month has an allowed day.
    const int shown = year_ * 12 + month_ - 1;
    if (MonthAllowed((shown - 1) / 12, (shown - 1) % 12 + 1)) arrow(PrevButtonRect(), true);
    if (MonthAllowed((shown + 1) / 12, (shown + 1) % 12 + 1)) arrow(NextButtonRect(), false);
    const int lineTop = HeaderHeight();
    for (int col = 0; col < 7; ++col) {
        // Row 0 supplies the column edges; the names sit on their own line above the grid.
        TRect cell = CellRect(0, col);
        DrawCaption(dc, Font(), kDayNames[col], TRect{cell.left, lineTop, cell.right, lineTop + LineHeight()},
                    DT_CENTER | DT_SINGLELINE | DT_NOPREFIX, colors_.TitleBackColor);
    }
    DrawLine(dc, 4, lineTop + LineHeight(), c.right - 4, lineTop + LineHeight(), clGrayText);
    // Spans rows 0 to 5 so that the month background covers all 42 cells.
    const TRect grid{0, CellRect(0, 0).top, c.right, CellRect(5, 0).bottom};
    FillColor(dc, grid, colors_.MonthBackColor);
    const TDateTime today = Today();
    for (int row = 0; row < 6; ++row) {
        for (int col = 0; col < 7; ++col) {
            const TDateTime d = CellDate(row, col);
            const DateParts p = DecodeDateTime(d);
            const TRect cell = CellRect(row, col);
            const bool inMonth = p.month == month_;
            // Days of neighbouring months and days outside the range take the trailing colour.
            TColor text = inMonth && range_.Contains(d) ? colors_.TextColor : colors_.TrailingTextColor;
            // The selected day is highlighted only inside its own month, so its copy as a trailing
            // day in a neighbouring month stays plain.
            if (d == date_ && inMonth) {
                FillColor(dc, InflatedRect(cell, -1, 0), colors_.TitleBackColor);
                text = colors_.TitleTextColor;
            }
            // Today's cell gets a red frame even when it is a trailing day.
            if (d == today) FrameColor(dc, InflatedRect(cell, -1, 0), clRed);
            DrawCaption(dc, Font(), IntToStr(p.day), cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE, text);
        }
    }
    if (showToday_) {
        DrawCaption(dc, Font(), "Today: " + DateToStr(today), TodayRect(),
                    DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, colors_.TextColor);
    }
    if (Focused()) DrawFocusRect(dc, c);
}

void TMonthCalendar::UserSetDate(TDateTime date, bool pick) {
    // Clamping first keeps SetDate's Check from throwing. OnChange fires only when the date really
    // changes; OnClick fires on every pick, even of the day already selected.
    date = DatePart(range_.Clamp(date));
    const bool changed = date != date_;
    SetDate(date);
    if (changed && OnChange) OnChange(this);
    if (pick && OnClick) OnClick(this);
}

void TMonthCalendar::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseDown(button, shift, x, y);
    // Only the left button acts, and only after the base class has handled the event.
    if (button != mbLeft) return;
    const TPoint p{x, y};
    if (PrevButtonRect().Contains(p) || NextButtonRect().Contains(p)) {
        // Stepping changes the shown month, never the selected date.
        StepMonth(PrevButtonRect().Contains(p) ? -1 : 1);
        return;
    }
    // Days outside the range take no click.
    if (TodayRect().Contains(p)) {
        if (DateAllowed(Today())) UserSetDate(Today(), true);
        return;
    }
    // The first cell that holds the point decides. A click between cells or below the grid does
    // nothing.
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 7; ++col)
            if (CellRect(row, col).Contains(p)) {
                if (DateAllowed(CellDate(row, col))) UserSetDate(CellDate(row, col), true);
                return;
            }
}

void TMonthCalendar::KeyDown(WORD& key, TShiftState shift) {
    TCustomControl::KeyDown(key, shift);
    // Each arrow key moves the selection by days, and PageUp/PageDown move it by whole months
    // through AddMonths. These moves pass pick = false, so OnClick is not raised. A handled key is
    // zeroed so that nothing else acts on it.
    struct Move {
        WORD key;
        int days, months;
    };
    static const Move kMoves[] = {{VK_LEFT, -1, 0}, {VK_RIGHT, 1, 0},  {VK_UP, -7, 0},
                                  {VK_DOWN, 7, 0},  {VK_PRIOR, 0, -1}, {VK_NEXT, 0, 1}};
    for (const Move& m : kMoves) {
        if (key != m.key) continue;
        // Left on the 1st lands on the last day of the month before, and SetDate then shows that
        // month. Clamping in UserSetDate keeps the move within the range.
        UserSetDate(m.months ? AddMonths(date_, m.months) : date_ + m.days, false);
        key = 0;
        return;
    }
    // Enter reports the current date as picked through OnClick, and Escape raises OnCancel. The
    // picker's drop-down uses these two events to accept or cancel.
    if (key == VK_RETURN) {
        if (OnClick) OnClick(this);
        key = 0;
    } else if (key == VK_ESCAPE) {
        if (OnCancel) OnCancel(this);
        key = 0;
    }
}

// Without DLGC_WANTARROWS, a dialog would take the arrow keys for focus moves before KeyDown saw
// them.
void TMonthCalendar::WMGetDlgCode(TMessage& m) { m.Result = DLGC_WANTARROWS; }

// ---- the picker's drop-down ------------------------------------------------------------------

namespace {

// The calendar in a popup window below the picker. It holds the mouse
// while it is open, so a click anywhere else closes it.
class TDropCalendar : public TMonthCalendar {
public:
    // The picker is passed as its owner. The calendar stays hidden until DropDown shows it, and it
    // is kept out of the tab order.
    TDropCalendar(TDateTimePicker* picker) : TMonthCalendar(picker), picker_(picker) {
        SetVisible(false);
        SetTabStop(false);
    }

    void WndProc(TMessage& m) override {
        // A button press outside the client area closes the picker without accepting, and the
        // press is not passed on. Because the calendar holds the mouse capture, such presses
        // arrive here wherever the user clicks.
        if (m.Msg == WM_LBUTTONDOWN || m.Msg == WM_RBUTTONDOWN) {
            if (!ClientRect().Contains(PointFromLParam(m.LParam))) {
                picker_->CloseUp(false);
                return;
            }
        }
        TMonthCalendar::WndProc(m);
        // After each message, takes the capture back while the picker is still dropped down, so
        // later clicks outside keep reaching the test above.
        if (Visible() && HandleAllocated() && picker_->DroppedDown() && GetCapture() != Handle())
            SetCapture(Handle());
    }

    HWND ParentWindow() const override {
        // Owner window of the popup: the picker's form, or none when the picker has no form.
        TCustomForm* form = GetParentForm(picker_);
        return form ? form->Handle() : nullptr;
    }

protected:
    void CreateParams(TCreateParams& params) override {
        TMonthCalendar::CreateParams(params);
        // Replaces the style entirely: a bordered, topmost popup tool window that does not
        // activate when clicked, so the form keeps the focus.
        params.Style = WS_POPUP | WS_BORDER | WS_CLIPCHILDREN;
        params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
        params.WndParent = ParentWindow();
    }

private:
    TDateTimePicker* picker_;
};

}  // namespace

// ---- TDateTimePicker --------------------------------------------------------------------------

void TDateTimePicker::DeclareMessages(TMessageTable& t) {
    // Maps dialog codes, mouse leave, enabled changes and resizing to the picker's own handlers.
    t.Add<&TDateTimePicker::WMGetDlgCode>(WM_GETDLGCODE);
    t.Add<&TDateTimePicker::CMMouseLeavePicker>(CM_MOUSELEAVE);
    t.Add<&TDateTimePicker::CMEnabledChangedPicker>(CM_ENABLEDCHANGED);
    t.Add<&TDateTimePicker::WMSizePicker>(WM_SIZE);
}

TDateTimePicker::TDateTimePicker(TComponent* owner) : TCustomControl(owner) {
    ControlStyle = {csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque};
    SetBounds(0, 0, 186, 21);
    SetTabStop(true);
    SetColor(clWindow);
    // Starts on the current date and time. ParseFormat builds the field list for the default
    // format.
    value_ = Now();
    ParseFormat();
}

TDateTimePicker::~TDateTimePicker() {
    // Releases the capture if the calendar still holds it and clears the calendar's callbacks,
    // since both of them capture this picker.
    if (calendar_) {
        if (calendar_->HandleAllocated() && GetCapture() == calendar_->Handle()) ReleaseCapture();
        calendar_->OnClick = nullptr;
        calendar_->OnCancel = nullptr;
    }
}

void TDateTimePicker::CreateParams(TCreateParams& params) {
    TCustomControl::CreateParams(params);
    // Adds a sunken client edge to the base styles.
    params.ExStyle |= WS_EX_CLIENTEDGE;
}

// value_ holds date and time together; Date keeps the whole days and Time keeps the fraction.
TDateTime TDateTimePicker::Date() const { return DatePart(value_); }
TDateTime TDateTimePicker::Time() const { return value_ - DatePart(value_); }

void TDateTimePicker::SetDateTime(TDateTime value) {
    // Check throws for a date outside the range and leaves the value as it was. Unlike UserChange,
    // this raises no OnChange.
    range_.Check(value);
    value_ = value;
    Invalidate();
}

void TDateTimePicker::SetMinDate(TDateTime date) {
    // A bound that conflicts with the other bound throws before anything changes; otherwise the
    // value is clamped silently.
    range_.SetMin(date);
    ClampToRange();
}

void TDateTimePicker::SetMaxDate(TDateTime date) {
    range_.SetMax(date);
    ClampToRange();
}

void TDateTimePicker::ClampToRange() {
    // Moves the value onto the nearer bound, keeping its time, without raising OnChange.
    value_ = range_.Clamp(value_);
    Invalidate();
}

// SetDate keeps the current time of day, and SetTime keeps the current date: a time argument of
// 1.25 contributes only 0.25.
void TDateTimePicker::SetDate(TDateTime date) { SetDateTime(DatePart(date) + Time()); }
void TDateTimePicker::SetTime(TDateTime time) { SetDateTime(Date() + (time - DatePart(time))); }

void TDateTimePicker::SetKind(TDateTimeKind kind) {
    // The default format depends on the kind, so the fields are rebuilt before the up-down is
    // added or removed.
    kind_ = kind;
    ParseFormat();
    SyncUpDown();
}

void TDateTimePicker::SetDateMode(TDTDateMode mode) {
    dateMode_ = mode;
    SyncUpDown();
    Invalidate();
}

void TDateTimePicker::SyncUpDown() {
    // When up-down mode is off, any up-down is deleted. When it is on, one is created once and
    // afterwards only moved.
    if (!ShowsUpDown()) {
        delete upDown_;
        upDown_ = nullptr;
        return;
    }
    if (!upDown_) {
        // The drop-down and the up-down share the button strip, so an open calendar is closed
        // first.
        if (dropped_) CloseUp(false);
        upDown_ = new TUpDown(this);
        // Its own position only has to keep moving; the field is what steps.
        upDown_->SetMin(0);
        upDown_->SetMax(2);
        upDown_->SetPosition(1);
        upDown_->SetWrap(true);
        upDown_->SetEnabled(Enabled());
        // Each arrow steps the focused field by one: btNext steps up and btPrev steps down.
        upDown_->OnClick = [this](TObject*, TUDBtnType button) { StepField(button == btNext ? 1 : -1); };
        upDown_->SetParent(this);
    }
    // Placed again on every call, so the arrows follow the button strip after size changes.
    const TRect b = ButtonRect();
    upDown_->SetBounds(b.left, b.top, b.Width(), b.Height());
}

// The arrows follow the client area, which the window knows only once it
// has its frame.
void TDateTimePicker::WMSizePicker(TMessage& m) {
    // The base class handles the message first, so ClientRect already has the new size when the
    // up-down is placed.
    DispatchFrom(inherited::StaticClass(), m);
    if (upDown_) SyncUpDown();
}

void TDateTimePicker::CreateHandleDone() {
    TCustomControl::CreateHandleDone();
    // Places the up-down again now that the window and its client area exist.
    if (upDown_) SyncUpDown();
}

void TDateTimePicker::CMEnabledChangedPicker(TMessage& m) {
    // Copies the new enabled state into the up-down before the base class handles the change.
    if (upDown_) upDown_->SetEnabled(Enabled());
    DispatchFrom(inherited::StaticClass(), m);
}

void TDateTimePicker::SetFormat(const String& format) {
    format_ = format;
    ParseFormat();
}

String TDateTimePicker::EffectiveFormat() const {
    // An empty format falls back to a default chosen by kind: date fields for dtkDate, time fields
    // otherwise.
    if (!format_.empty()) return format_;
    return kind_ == dtkDate ? "yyyy-mm-dd" : "hh:nn:ss";
}

String TDateTimePicker::GetText() const { return FormatDateTime(EffectiveFormat(), value_); }

// Splits the format into fields. A run of one of y, m, d, h, n or s (in either case) becomes an
// editable field with that unit; everything else becomes a literal with unit 0. For "hh:mm:ss"
// this gives h "hh", literal ":", n "mm", literal ":", s "ss". Editing and painting then work
// field by field.
void TDateTimePicker::ParseFormat() {
    fields_.clear();
    const String f = EffectiveFormat();
    // An m run that follows an h run, with only minutes, seconds or literals between them, means
    // minutes; a y or d run in between ends that.
    bool afterHour = false;
    for (size_t i = 0; i < f.size();) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(f[i])));
        if (c == '\'' || c == '"') {
            // A quoted literal runs to its closing quote.
            size_t end = f.find(f[i], i + 1);
            // With no closing quote, the literal takes the rest of the format and the loop ends.
            if (end == String::npos) end = f.size();
            fields_.push_back(Field{0, f.substr(i, end + 1 - i), 0});
            i = end + 1;
            continue;
        }
        if (std::string_view("ymdhns").find(c) != std::string_view::npos) {
            size_t j = i;
            while (j < f.size() && std::tolower(static_cast<unsigned char>(f[j])) == c) ++j;
            char unit = c;
            if (unit == 'm' && afterHour) unit = 'n';
            if (unit == 'h')
                afterHour = true;
            else if (unit != 'n' && unit != 's' && unit != 'm')
                afterHour = false;
            // A year written with more than two letters takes 4 digits; every other field takes 2
            // digits before typing moves on.
            fields_.push_back(Field{unit, f.substr(i, j - i), unit == 'y' && j - i > 2 ? 4 : 2});
            i = j;
            continue;
        }
        // Plain characters join a preceding unquoted literal. Quoted literals stay separate so
        // that FieldText can strip their quotes.
        if (!fields_.empty() && fields_.back().unit == 0 && fields_.back().pattern[0] != '\'' &&
            fields_.back().pattern[0] != '"')
            fields_.back().pattern += f[i];
        else
            fields_.push_back(Field{0, String(1, f[i]), 0});
        ++i;
    }
    // Focus goes to the first editable field, or -1 when the format has none, and any partial
    // typing is dropped.
    focusedField_ = NextEditable(-1, 1);
    typed_.clear();
    Invalidate();
}

String TDateTimePicker::FieldText(int index) const {
    // at() throws for an index out of range.
    const Field& f = fields_.at(static_cast<size_t>(index));
    if (f.unit == 0) {
        if (f.pattern[0] == '\'' || f.pattern[0] == '"')
            return f.pattern.substr(1, f.pattern.size() >= 2 ? f.pattern.size() - 2 : 0);
        // Unquoted literals still go through FormatDateTime with the current value.
        return FormatDateTime(f.pattern, value_);
    }
    // An m read as minutes must be formatted as minutes on its own.
    return FormatDateTime(f.unit == 'n' ? String(f.pattern.size(), 'n') : f.pattern, value_);
}

int TDateTimePicker::NextEditable(int from, int dir) const {
    // Searches from the field after from, in direction dir, and returns -1 when none is editable.
    // So NextEditable(-1, 1) gives the first editable field and NextEditable(FieldCount(), -1) the
    // last.
    for (int i = from + dir; i >= 0 && i < FieldCount(); i += dir)
        if (fields_[static_cast<size_t>(i)].unit) return i;
    return -1;
}

void TDateTimePicker::SetFocusedField(int index) {
    // Literal and out-of-range indexes are ignored. Any accepted index discards the digits typed
    // so far, even when it is the field already focused.
    if (index < 0 || index >= FieldCount() || !fields_[static_cast<size_t>(index)].unit) return;
    focusedField_ = index;
    typed_.clear();
    Invalidate();
}

TRect TDateTimePicker::ButtonRect() {
    const TRect c = ClientRect();
    // The last 16 columns of the client area, at full height.
    return TRect{c.right - kDateTimeButtonWidth, c.top, c.right, c.bottom};
}

TRect TDateTimePicker::FieldRect(int index) {
    // Fields sit left to right from x = 2, each as wide as its current text, so the rectangles
    // shift when the value's text changes width. An index with no field gives an empty rectangle.
    int x = 2;
    const int h = ClientHeight();
    for (int i = 0; i < FieldCount(); ++i) {
        const int w = MeasureText(Font(), FieldText(i), 0, false).cx;
        if (i == index) return TRect{x, 1, x + w, h - 1};
        x += w;
    }
    return TRect{};
}

void TDateTimePicker::Paint() {
    HDC dc = Canvas()->Handle();
    const TRect c = ClientRect();
    FillColor(dc, c, Enabled() ? Color() : clBtnFace);
    for (int i = 0; i < FieldCount(); ++i) {
        const TRect r = FieldRect(i);
        // A field is highlighted only while the picker has the focus and the calendar is closed.
        const bool focused = i == focusedField_ && Focused() && !dropped_;
        if (focused) FillColor(dc, r, clHighlight);
        DrawCaption(dc, Font(), FieldText(i), r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX,
                    !Enabled() ? clGrayText
                    : focused  ? clHighlightText
                               : Font()->Color());
    }
    // The up-down child paints its own arrows.
    if (!ShowsUpDown()) DrawArrowButton(dc, ButtonRect(), DFCS_SCROLLDOWN, dropped_, Enabled());
}

void TDateTimePicker::SetFieldValue(char unit, int value) {
    // Works on the decoded parts, so one unit changes and the rest stay as they were.
    DateParts p = DecodeDateTime(value_);
    switch (unit) {
        // The year is clamped to 1 .. 9999; the other units are taken as given and rely on the
        // encoder below.
        case 'y': p.year = std::clamp(value, 1, 9999); break;
        case 'm': p.month = value; break;
        case 'd': p.day = value; break;
        case 'h': p.hour = value; break;
        case 'n': p.minute = value; break;
        case 's': p.second = value; break;
    }
    // A day past the month's end becomes its last day.
    p.day = std::clamp(p.day, 1, DaysInMonth(p.year, p.month));
    // For the 31st with the month set to 4, the day becomes 30. Parts the encoder rejects leave
    // the value unchanged; accepted ones go through UserChange, which clamps and notifies.
    TDateTime v;
    if (TryEncodeDateTime(p, v)) UserChange(v);
}

void TDateTimePicker::StepField(int delta) {
    // With no editable field there is nothing to step.
    if (focusedField_ < 0) return;
    const char unit = fields_[static_cast<size_t>(focusedField_)].unit;
    const DateParts p = DecodeDateTime(value_);
    struct Range {
        char unit;
        int lo, hi;
    };
    // The day's range is the length of the current month.
    const Range ranges[] = {{'y', 1, 9999}, {'m', 1, 12}, {'d', 1, DaysInMonth(p.year, p.month)},
                            {'h', 0, 23},   {'n', 0, 59}, {'s', 0, 59}};
    const int current[] = {p.year, p.month, p.day, p.hour, p.minute, p.second};
    for (size_t i = 0; i < std::size(ranges); ++i) {
        if (ranges[i].unit != unit) continue;
        const int span = ranges[i].hi - ranges[i].lo + 1;
        // Wraps inside the unit's range without carrying into the next unit. Minute 59 plus 1
        // gives ((59 + 1) % 60 + 60) % 60 = 0. Month 1 minus 1 gives ((0 - 1) % 12 + 12) % 12 =
        // 11, so month 12. Adding span keeps C++'s negative remainder positive.
        const int v = ranges[i].lo + ((current[i] - ranges[i].lo + delta) % span + span) % span;
        SetFieldValue(unit, v);
        return;
    }
}

void TDateTimePicker::UserChange(TDateTime value) {
    // Clamps into the range, then stops if nothing changed, so listeners hear only real changes:
    // first the parent through DTN_DATETIMECHANGE, then OnChange.
    value = range_.Clamp(value);
    if (value == value_) return;
    value_ = value;
    Invalidate();
    NotifyParent(this, DTN_DATETIMECHANGE);
    if (OnChange) OnChange(this);
}

void TDateTimePicker::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TCustomControl::MouseDown(button, shift, x, y);
    // For other buttons, or a disabled picker, nothing happens beyond the base class.
    if (button != mbLeft || !Enabled()) return;
    const TPoint p{x, y};
    const TRect b = ButtonRect();
    // The button strip toggles the calendar only in drop-down mode; in up-down mode the up-down
    // child handles its own clicks.
    if (b.Contains(p) && !ShowsUpDown()) {
        if (dropped_)
            CloseUp(false);
        else
            DropDown();
        return;
    }
    // A click on an editable field focuses it; clicks on literals do nothing.
    for (int i = 0; i < FieldCount(); ++i)
        if (fields_[static_cast<size_t>(i)].unit && FieldRect(i).Contains(p)) SetFocusedField(i);
}

TDTButtonPart TDateTimePicker::PartAt(TPoint p) {
    // Only the drop-down button is found here. In up-down mode the arrows belong to the child, and
    // PartAt reports none.
    return !ShowsUpDown() && ButtonRect().Contains(p) ? dbpDropDown : dbpNone;
}

namespace {
TDTButtonPart UpDownPart(int button) {
    // Maps the up-down's button index to a part; -1 gives dbpNone.
    return button == btNext ? dbpUp : button == btPrev ? dbpDown : dbpNone;
}
}  // namespace

TDTButtonPart TDateTimePicker::HotPart() const {
    // In up-down mode the hot and pressed halves come from the child; otherwise buttonHot_, which
    // MouseMove keeps up to date, decides.
    if (upDown_) return UpDownPart(upDown_->HotButton());
    return buttonHot_ ? dbpDropDown : dbpNone;
}

TDTButtonPart TDateTimePicker::PressedPart() const {
    // An open calendar shows the drop-down button as pressed.
    if (dropped_) return dbpDropDown;
    return upDown_ ? UpDownPart(upDown_->PressedButton()) : dbpNone;
}

void TDateTimePicker::MouseMove(TShiftState shift, int x, int y) {
    TCustomControl::MouseMove(shift, x, y);
    // Repaints only when the pointer enters or leaves the button strip.
    const bool now = PartAt(TPoint{x, y}) == dbpDropDown;
    if (now == buttonHot_) return;
    buttonHot_ = now;
    Invalidate();
}

void TDateTimePicker::CMMouseLeavePicker(TMessage& m) {
    // Leaving the control clears the hot button.
    buttonHot_ = false;
    Invalidate();
    DispatchFrom(inherited::StaticClass(), m);
}

void TDateTimePicker::KeyDown(WORD& key, TShiftState shift) {
    TCustomControl::KeyDown(key, shift);
    if (dropped_) {
        // The open calendar takes the keys; the focus stays here.
        if (key == VK_ESCAPE)
            CloseUp(false);
        else if (key == VK_RETURN)
            CloseUp(true);
        else
            calendar_->Perform(WM_KEYDOWN, key, 0);
        // Every key is consumed while the calendar is open.
        key = 0;
        return;
    }
    const bool alt = shift.Contains(ssAlt);
    // Alt+Down or F4 opens the calendar, but only in drop-down mode; the key is consumed either
    // way.
    if ((key == VK_DOWN && alt) || key == VK_F4) {
        if (!ShowsUpDown()) DropDown();
        key = 0;
        return;
    }
    switch (key) {
        case VK_LEFT:
        case VK_RIGHT: {
            // Left and Right move between editable fields and stay where they are at either end.
            const int next = NextEditable(focusedField_, key == VK_LEFT ? -1 : 1);
            if (next >= 0) SetFocusedField(next);
            key = 0;
            break;
        }
        case VK_UP:
            // Up and Down step the focused field, wrapping around.
            StepField(1);
            key = 0;
            break;
        case VK_DOWN:
            StepField(-1);
            key = 0;
            break;
        case VK_HOME:
            SetFocusedField(NextEditable(-1, 1));
            key = 0;
            break;
        case VK_END:
            SetFocusedField(NextEditable(FieldCount(), -1));
            key = 0;
            break;
        default: break;
    }
}

void TDateTimePicker::KeyPress(char16_t& key) {
    TCustomControl::KeyPress(key);
    // Only digits count, and only with an editable field focused and the calendar closed.
    if (key < u'0' || key > u'9' || focusedField_ < 0 || dropped_) return;
    const Field& f = fields_[static_cast<size_t>(focusedField_)];
    // Digits collect in typed_ until the field's digit count is reached. In a "dd" field, typing 3
    // sets day 3. Typing 1 next makes "31", which is set if the month has 31 days, and the focus
    // moves on.
    typed_ += static_cast<char>(key);
    key = 0;
    int value = StrToInt(typed_);
    // A year typed with two digits lands in this century.
    if (f.unit == 'y' && typed_.size() == 2 && f.digits == 2)
        value += DecodeDateTime(value_).year / 100 * 100;
    // Zero is a valid hour, minute or second but not a valid year, month or day, so a leading 0,
    // as in "05", is applied only together with the next digit.
    const bool zeroAllowed = f.unit == 'h' || f.unit == 'n' || f.unit == 's';
    if (value > 0 || zeroAllowed) {
        const DateParts p = DecodeDateTime(value_);
        const int maxOf[] = {9999, 12, DaysInMonth(p.year, p.month), 23, 59, 59};
        // Maximums are in the order of "ymdhns"; the day's maximum is the current month's length.
        const int hi = maxOf[std::string_view("ymdhns").find(f.unit)];
        // Values above the maximum are not applied. A year is applied only once all its digits are
        // typed, so a four-digit year changes nothing until the fourth digit.
        if (value <= hi && (f.unit != 'y' || typed_.size() == static_cast<size_t>(f.digits)))
            SetFieldValue(f.unit, value);
    }
    // A full field moves the focus to the next editable field, which clears typed_. In the last
    // field, typed_ is cleared so the next digit starts afresh.
    if (static_cast<int>(typed_.size()) >= f.digits) {
        const int next = NextEditable(focusedField_, 1);
        if (next >= 0)
            SetFocusedField(next);
        else
            typed_.clear();
    }
}

void TDateTimePicker::DoExit() {
    // Leaving the control closes an open calendar without accepting and drops half-typed digits.
    if (dropped_) CloseUp(false);
    typed_.clear();
    Invalidate();
    TCustomControl::DoExit();
}

// DLGC_WANTCHARS keeps digit characters coming to KeyPress inside a dialog.
void TDateTimePicker::WMGetDlgCode(TMessage& m) { m.Result = DLGC_WANTARROWS | DLGC_WANTCHARS; }

void TDateTimePicker::DropDown() {
    // Does nothing when the calendar is already open or the picker is in up-down mode.
    if (dropped_ || ShowsUpDown()) return;
    // The parent and OnDropDown hear of the drop-down before the calendar is created or filled.
    NotifyParent(this, DTN_DROPDOWN);
    if (OnDropDown) OnDropDown(this);
    // The calendar is created on the first drop-down and reused afterwards. Its callbacks close
    // the picker: a pick accepts and Escape cancels.
    if (!calendar_) {
        calendar_ = new TDropCalendar(this);
        calendar_->OnClick = [this](TObject*) { CloseUp(true); };
        calendar_->OnCancel = [this](TObject*) { CloseUp(false); };
    }
    // Colours, font, range and date are copied on every opening, so changes made while the
    // calendar was closed show up.
    calendar_->SetCalColors(&calColors_);
    calendar_->Font()->Assign(Font());
    calendar_->SetRange(range_);  // the value always lies within it
    calendar_->SetDate(value_);
    const TPoint below = ClientToScreen(TPoint{0, Height()});
    // Placed just below the picker in screen coordinates, 2 up and 2 left, at the calendar's
    // default size.
    calendar_->SetBounds(below.x - 2, below.y - 2, 191, 154);
    // dropped_ is set before the window exists, so TDropCalendar::WndProc, which takes the capture
    // only while the picker is dropped down, already sees it open.
    dropped_ = true;
    calendar_->HandleNeeded();
    calendar_->SetVisible(true);
    SetCapture(calendar_->Handle());
    Invalidate();
}

void TDateTimePicker::CloseUp(bool accept) {
    if (!dropped_) return;
    dropped_ = false;
    // dropped_ is cleared first so that any nested CloseUp returns at once. The capture is
    // released only if the calendar still holds it.
    if (GetCapture() == calendar_->Handle()) ReleaseCapture();
    calendar_->SetVisible(false);
    Invalidate();
    // Accepting combines the calendar's date with the picker's own time of day; UserChange clamps
    // it and notifies only on a real change. The close-up notices follow whether or not the date
    // was accepted.
    if (accept) UserChange(calendar_->Date() + Time());
    NotifyParent(this, DTN_CLOSEUP);
    if (OnCloseUp) OnCloseUp(this);
}

TControl* TDateTimePicker::UiDropDown() {
    // Opens the calendar and returns it. In up-down mode DropDown returns early, so this gives the
    // calendar from an earlier drop-down, or nullptr if none was ever made.
    DropDown();
    return calendar_;
}

}  // namespace tarvel
