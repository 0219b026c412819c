/*
 * Turns SVG path data into PDF path operators. PathDataToPDFPathW cuts the text at its command
 * letters and hands each letter with its numbers to PathConverter::AddSegment, which picks the
 * drawing step and repeats it for each full group of numbers. Segments must arrive in text order,
 * since each starts at the current point that the one before it left, and smooth curves also
 * reflect its control point. These points are kept as they were before the matrix, which is
 * applied only when the output is written.
 */
#include "svg/path_data.h"

#include <algorithm>
#include <optional>
#include <span>
#include <utility>

#include "support/errors.h"
#include "support/text.h"
#include "svg/arc.h"
#include "svg/number_list.h"
#include "svg/path_text.h"

namespace qd {
namespace {

using Numbers = std::span<const float>;

// "e" is not among the commands, so an exponent does not cut a number in two. IsLetter looks at
// the unit itself, so one that ToLower merely maps to such a letter does not count.
bool IsCommand(char16_t c) {
    switch (ToLower(c)) {
        case 'm':
        case 'l':
        case 'h':
        case 'v':
        case 'c':
        case 's':
        case 'q':
        case 't':
        case 'a':
        case 'z':
            return IsLetter(c);
        default:
            return false;
    }
}

// Takes the segments through AddSegment, and then one call of Finish, which moves the text out.
class PathConverter {
public:
    explicit PathConverter(const Matrix& matrix) : matrix_(matrix), path_(matrix) {}

    void AddSegment(char16_t command, Numbers numbers) {
        relative_ = command == ToLower(command);
        // Path data must begin with a move. What follows a faulty start is still read, so that a segment without its
        // numbers fails as anywhere else, but it draws nothing.
        faulty_ = faulty_ || (!moved_ && ToLower(command) != 'm');
        switch (ToLower(command)) {
            case 'm':
                return Move(numbers);
            case 'l':
                ForgetControls();
                return ForEachGroup(numbers, 2, &PathConverter::Line);
            case 'h':
                ForgetControls();
                return ForEachGroup(numbers, 1, &PathConverter::HorizontalLine);
            case 'v':
                ForgetControls();
                return ForEachGroup(numbers, 1, &PathConverter::VerticalLine);
            // The curves do not forget the controls first: a smooth one still needs that of the
            // segment before it, and CubicTo and QuadraticTo set one control and clear the other.
            case 'c':
                return ForEachGroup(numbers, 6, &PathConverter::Cubic);
            case 's':
                return ForEachGroup(numbers, 4, &PathConverter::SmoothCubic);
            case 'q':
                return ForEachGroup(numbers, 4, &PathConverter::Quadratic);
            case 't':
                return ForEachGroup(numbers, 2, &PathConverter::SmoothQuadratic);
            case 'a':
                return ForEachGroup(numbers, 7, &PathConverter::EllipticalArc);
            default:
                return Close();
        }
    }

    std::string Finish() { return faulty_ ? "\n" : path_.Finish("\n"); }

private:
    void ForEachGroup(Numbers numbers, size_t groupSize, void (PathConverter::*draw)(Numbers)) {
        // For a cubic curve, five numbers pass and draw nothing, while four throw.
        if (numbers.size() + 1 < groupSize) {
            ThrowError(Result::Failure);
        }
        // Each step reads only the front of what is left. Numbers that fill no group are dropped:
        // "L" with five draws two lines.
        for (; numbers.size() >= groupSize; numbers = numbers.subspan(groupSize)) {
            (this->*draw)(numbers);
        }
    }

    // Relative points count from where the segment began, so a step must work out all its points
    // before it moves current_. From (10, 10), "c 1 1 2 2 3 3" gives (11, 11), (12, 12) and (13,
    // 13).
    Point PointAt(Numbers n, size_t i) const {
        return relative_ ? Point{current_.x + n[i], current_.y + n[i + 1]} : Point{n[i], n[i + 1]};
    }

    // From (10, 10), a control at (8, 7) reflects to (12, 13). Without a control of the same kind
    // the current point serves.
    Point Reflected(const std::optional<Point>& control) const {
        return control ? ReflectPoint(*control, current_) : current_;
    }

    void ForgetControls() { cubicControl_ = quadraticControl_ = std::nullopt; }

    // Pairs after the first are lines.
    void Move(Numbers n) {
        if (n.empty() || n.size() % 2 != 0) {
            ThrowError(Result::Failure);
        }
        // current_ starts at (0, 0), so a relative move at the very beginning works like an
        // absolute one.
        subpathStart_ = current_ = PointAt(n, 0);
        path_.MoveTo(current_);
        moved_ = open_ = true;
        ForgetControls();
        // ForEachGroup would throw for an empty rest, which is two numbers short of a line.
        if (n.size() > 2) {
            ForEachGroup(n.subspan(2), 2, &PathConverter::Line);
        }
    }

    void Line(Numbers n) { LineTo(PointAt(n, 0)); }
    void HorizontalLine(Numbers n) { LineTo({relative_ ? current_.x + n[0] : n[0], current_.y}); }
    void VerticalLine(Numbers n) { LineTo({current_.x, relative_ ? current_.y + n[0] : n[0]}); }
    void Cubic(Numbers n) { CubicTo({PointAt(n, 0), PointAt(n, 2), PointAt(n, 4)}); }
    void SmoothCubic(Numbers n) { CubicTo({Reflected(cubicControl_), PointAt(n, 0), PointAt(n, 2)}); }
    void Quadratic(Numbers n) { QuadraticTo(PointAt(n, 0), PointAt(n, 2)); }
    void SmoothQuadratic(Numbers n) { QuadraticTo(Reflected(quadraticControl_), PointAt(n, 0)); }

    void EllipticalArc(Numbers n) {
        const Arc arc = {current_, {n[0], n[1]}, n[2], TruncateToInt(n[3]), TruncateToInt(n[4]), PointAt(n, 5)};
        // Append writes its text as it stands, so the arc has to be given the matrix here.
        path_.Append(ArcToPDFPath(arc, matrix_));
        current_ = arc.end;
        open_ = true;
        ForgetControls();
    }

    // Closing a subpath that is closed already would change nothing.
    void Close() {
        if (std::exchange(open_, false)) {
            path_.Append(" h ");
        }
        // Even when no operator is written, what follows starts from the beginning of the subpath.
        current_ = subpathStart_;
        ForgetControls();
    }

    void LineTo(Point end) {
        path_.LineTo(end);
        current_ = end;
        open_ = true;
    }

    void CubicTo(const CubicCurve& curve) {
        path_.CurveTo(curve);
        current_ = curve.end;
        open_ = true;
        cubicControl_ = curve.secondControl;
        quadraticControl_.reset();
    }

    // Writes the curve as a cubic one, whose controls lie two thirds of the way from each end to
    // the quadratic control. From (0, 0) by (3, 3) to (6, 0) they are about (2, 2) and (4, 2).
    void QuadraticTo(Point control, Point end) {
        const auto towardsControl = [&](Point p) {
            constexpr float kTwoThirds = 0.6666667F;
            return Point{p.x + kTwoThirds * (control.x - p.x), p.y + kTwoThirds * (control.y - p.y)};
        };
        path_.CurveTo({towardsControl(current_), towardsControl(end), end});
        current_ = end;
        open_ = true;
        // The control as given, not one of the two derived from it, is what a smooth quadratic
        // curve reflects.
        quadraticControl_ = control;
        cubicControl_.reset();
    }

    Matrix matrix_;
    PathText path_;
    bool relative_ = false;
    bool moved_ = false;
    // Once set it stays set, so a later move does not bring the drawing back.
    bool faulty_ = false;
    bool open_ = false;  // Drawn into since the last close.
    Point current_;
    Point subpathStart_;
    // Of the previous segment, for a smooth curve of the same kind to reflect.
    std::optional<Point> cubicControl_;
    std::optional<Point> quadraticControl_;
};

}  // namespace

std::string PathDataToPDFPathW(std::u16string_view data, const Matrix& matrix) {
    constexpr size_t kUsualCount = 16;  // Numbers in a segment, more than most have.
    PathConverter converter(matrix);
    std::vector<float> numbers;
    numbers.reserve(kUsualCount);
    // Whatever stands before the first command letter is skipped.
    for (const auto* command = std::ranges::find_if(data, IsCommand); command != data.end();) {
        const auto* next = std::find_if(command + 1, data.end(), IsCommand);
        // Refills the one vector. The converter sees it as a span, which holds only until the next
        // round.
        ParseNumberListW({command + 1, next}, numbers);
        converter.AddSegment(*command, numbers);
        command = next;
    }
    return converter.Finish();
}

}  // namespace qd
