#include "store/indexes.h"

const QVector<IndexDefinition>& schema_indexes()
{
    static const QVector<IndexDefinition> indexes = {
        {QStringLiteral("通用完税证_二手车_凭证号"),
         QStringLiteral("CREATE INDEX IF NOT EXISTS \"通用完税证_二手车_凭证号\" ON \"通用完税证_二手车\" (\"凭证号\", \"行号\")")},
        {QStringLiteral("通用完税证_二手车_票据号"),
         QStringLiteral("CREATE INDEX IF NOT EXISTS \"通用完税证_二手车_票据号\" ON \"通用完税证_二手车\" (")
             + trimmed_receipt_number_sql + u')'},
        // The taxpayer register's delete guard asks whether any line names the taxpayer.
        {QStringLiteral("通用完税证_二手车_纳税人名称"),
         QStringLiteral("CREATE INDEX IF NOT EXISTS \"通用完税证_二手车_纳税人名称\" ON \"通用完税证_二手车\" (\"纳税人名称\")")},
        {QStringLiteral("通用完税证_二手车_发票号"),
         QStringLiteral("CREATE INDEX IF NOT EXISTS \"通用完税证_二手车_发票号\" ON \"通用完税证_二手车\" (\"发票号\")")},
        {QStringLiteral("票证管理表_发票号码"),
         QStringLiteral("CREATE INDEX IF NOT EXISTS \"票证管理表_发票号码\" ON \"票证管理表\" (\"发票号码\")")},
        {QStringLiteral("票证管理表_发票状态"),
         QStringLiteral("CREATE INDEX IF NOT EXISTS \"票证管理表_发票状态\" ON \"票证管理表\" (\"发票状态\", \"发票号码\")")},
        // The order of the collection details, and their date range: the list is read along it.
        {QStringLiteral("通用完税证_二手车_日期"),
         QStringLiteral("CREATE INDEX IF NOT EXISTS \"通用完税证_二手车_日期\" ON \"通用完税证_二手车\" (\"日期\", \"票据号\", \"行号\")")},
        // The receipt summary's period and its order.
        {QStringLiteral("票证管理表_领购日期"),
         QStringLiteral("CREATE INDEX IF NOT EXISTS \"票证管理表_领购日期\" ON \"票证管理表\" (\"领购日期\", \"发票号码\")")},
    };
    return indexes;
}
