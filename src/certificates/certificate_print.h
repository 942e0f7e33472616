#pragma once

// Printing a certificate onto the pre-printed paper form, and the 打印 button's whole run: the input
// checks, the print positions, the print job and the store step.

#include "certificates/certificate_draft.h"
#include "certificates/certificate_save.h"

#include <QString>

#include <optional>

struct AppContext;
struct PrintMargins;
class CertificatePrinter;
class QWidget;

namespace print_messages {
inline const QString job_name = QStringLiteral("通用完税证打印");
inline const QString font_name = QStringLiteral("仿宋_GB2312");
inline const QString positions_failed = QStringLiteral("查询边距库失败！");
inline const QString print_failed = QStringLiteral("打印失败，税票未保存！");
} // namespace print_messages

// Prints the certificate as one job "通用完税证打印" in 仿宋_GB2312 bold at the size 打印字体大小 (12 when it
// is below 1), each field at its position of `margins`:
//   - the header: year, month and day of the issue date (no leading zeros), the registration type,
//     "作废" for a voided certificate (10 points above the size the texts print at, 100 above the
//     registration type), the
//     collecting authority, the taxpayer's code, address and name;
//   - each item row r from the first (grid row 2) on, 品目行高 x r below the heading level: the tax type
//     and the wrapped item name (when not empty; the name only while 左品目名称 and 上品目名称 are both
//     non-zero), the quantity (plain number, only while 左课税数量 and 上课税数量 are both non-zero), the
//     taxable amount, the rate x 100 followed by "%", the deduction and the amount paid (each when its
//     number is not zero), and the tax period "y/m/d" on a row whose amount paid is not zero; the
//     transaction amount is not printed; an empty row prints nothing and moves no row below it;
//   - the footer: the collecting unit wrapped at 14 bytes (at 左品目名称 - 50, 上开票人), "￥：" and the
//     total, the total in capitals, the issuer;
//   - the remark block wrapped at 备注打印分行字数: "发票号码：" + invoice number + "，" + remark, or, with
//     no remark, "发票号码：" + invoice number and, 50 lower, "含税销售额：" + the first item row's
//     transaction amount.
// False when the job could not be started (nothing printed) or finished.
bool print_certificate(const CertificateDraft& draft, const PrintMargins& margins, CertificatePrinter& printer);

// How far the 打印 button got.
struct PrintOutcome {
    enum class Stage {
        Refused,       // the input check refused: `refusal` tells why; nothing printed or stored
        NoPositions,   // no positions could be read in this run: nothing printed or stored
        PrintFailed,   // the job did not start or finish: nothing stored; `failure` to show
        StoreFailed,   // printed, but the store step failed: `store.failure` to show
        Stored,        // printed and stored
    };
    Stage stage = Stage::Refused;
    std::optional<InputRefusal> refusal;
    CertificateMessage failure;
    StoreResult store;
};

// The 打印 button, in this order:
//   1. check_certificate_input on the shared connection: a refusal ends it before anything is printed;
//   2. the print positions, read from a window database opened for this print into
//      context.state.print_margins. When they cannot be read (the query fails or the table has no row
//      ID = 1) it shows "查询边距库失败！" (no title, no icon) over `parent`; the print then goes on with
//      the positions of the last good load of the run, and stops if there was none;
//   3. print_certificate: a job that does not start or finish ends it with "打印失败，税票未保存！"
//      (title "错误", error icon);
//   4. store_certificate on the shared connection. last_collecting_authority is never written.
PrintOutcome print_and_store_certificate(AppContext& context, QWidget* parent, const CertificateDraft& draft);
