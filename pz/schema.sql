-- Schema of the database: eight tables. Text columns compare ASCII case-insensitively unless stated;
-- dates are yyyy-MM-dd text; decimal columns hold numbers as text and refuse a text that is no number.

CREATE TABLE "通用完税证_二手车" (
  "日期" TEXT,
  "tf_01" TEXT COLLATE NOCASE,
  "票据号" TEXT COLLATE NOCASE,
  "注册类型" TEXT COLLATE NOCASE,
  "征收机关" TEXT COLLATE NOCASE,
  "纳税人代码" TEXT COLLATE NOCASE,
  "地址" TEXT COLLATE NOCASE,
  "纳税人名称" TEXT COLLATE NOCASE,
  "税款所属时期" TEXT,
  "税款所属时期2" TEXT,
  "税种" TEXT COLLATE NOCASE,
  "品目名称" TEXT COLLATE NOCASE,
  "课税数量" TEXT CHECK (velmora_is_number("课税数量")),
  "扣前总收入" TEXT CHECK (velmora_is_number("扣前总收入")),
  "计税金额或销售收入" TEXT CHECK (velmora_is_number("计税金额或销售收入")),
  "税率或单位税额" TEXT CHECK (velmora_is_number("税率或单位税额")),
  "已缴或扣除数" TEXT CHECK (velmora_is_number("已缴或扣除数")),
  "实缴金额" TEXT CHECK (velmora_is_number("实缴金额")),
  "金额合计" TEXT CHECK (velmora_is_number("金额合计")),
  "开票人" TEXT COLLATE NOCASE,
  "备注" TEXT COLLATE NOCASE,
  "凭证号" INTEGER,
  "行号" INTEGER,
  "状态" TEXT COLLATE NOCASE,
  "发票号" TEXT COLLATE NOCASE,
  "折算" TEXT COLLATE NOCASE,
  "tf_05" TEXT COLLATE NOCASE,
  "打印" INTEGER DEFAULT 0
);

CREATE TABLE "票证管理表" (
  "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "领购日期" TEXT,
  "发票类别" TEXT COLLATE NOCASE,
  "类别名称" TEXT COLLATE NOCASE,
  "发票号码" TEXT COLLATE NOCASE,
  "发票状态" TEXT COLLATE NOCASE,
  "开单日期" TEXT,
  "纳税人名称" TEXT COLLATE NOCASE,
  "金额" TEXT CHECK (velmora_is_number("金额")),
  "说明" TEXT COLLATE NOCASE
);

CREATE TABLE "完税证边距" (
  "ID" INTEGER PRIMARY KEY,
  "上年" TEXT COLLATE NOCASE,
  "左年" TEXT COLLATE NOCASE,
  "上月" TEXT COLLATE NOCASE,
  "左月" TEXT COLLATE NOCASE,
  "上日" TEXT COLLATE NOCASE,
  "左日" TEXT COLLATE NOCASE,
  "上注册类型" TEXT COLLATE NOCASE,
  "左注册类型" TEXT COLLATE NOCASE,
  "上征收机关" TEXT COLLATE NOCASE,
  "左征收机关" TEXT COLLATE NOCASE,
  "上纳税人代码" TEXT COLLATE NOCASE,
  "左纳税人代码" TEXT COLLATE NOCASE,
  "上地址" TEXT COLLATE NOCASE,
  "左地址" TEXT COLLATE NOCASE,
  "上纳税人名称" TEXT COLLATE NOCASE,
  "左纳税人名称" TEXT COLLATE NOCASE,
  "上税款所属日期" TEXT COLLATE NOCASE,
  "左税款所属日期" TEXT COLLATE NOCASE,
  "上税种" TEXT COLLATE NOCASE,
  "左税种" TEXT COLLATE NOCASE,
  "上品目名称" TEXT COLLATE NOCASE,
  "左品目名称" TEXT COLLATE NOCASE,
  "上课税数量" TEXT COLLATE NOCASE,
  "左课税数量" TEXT COLLATE NOCASE,
  "上计税收入" TEXT COLLATE NOCASE,
  "左计税收入" TEXT COLLATE NOCASE,
  "上税率" TEXT COLLATE NOCASE,
  "左税率" TEXT COLLATE NOCASE,
  "上扣除数" TEXT COLLATE NOCASE,
  "左扣除数" TEXT COLLATE NOCASE,
  "上实缴金额" TEXT COLLATE NOCASE,
  "左实缴金额" TEXT COLLATE NOCASE,
  "上大写金额" TEXT COLLATE NOCASE,
  "左大写金额" TEXT COLLATE NOCASE,
  "上小写金额" TEXT COLLATE NOCASE,
  "左小写金额" TEXT COLLATE NOCASE,
  "上开票人" TEXT COLLATE NOCASE,
  "左开票人" TEXT COLLATE NOCASE,
  "上备注" TEXT COLLATE NOCASE,
  "左备注" TEXT COLLATE NOCASE,
  "备注打印分行字数" TEXT COLLATE NOCASE,
  "打印字体大小" TEXT COLLATE NOCASE,
  "品目换行字符" TEXT COLLATE NOCASE,
  "品目行高" TEXT COLLATE NOCASE,
  "横纵向" TEXT COLLATE NOCASE
);

CREATE TABLE "客户" (
  "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "纳税人代码" TEXT COLLATE NOCASE,
  "纳税人名称" TEXT COLLATE NOCASE,
  "注册类型" TEXT COLLATE NOCASE,
  "地址" TEXT COLLATE NOCASE,
  "状态" TEXT COLLATE NOCASE,
  "房屋租号" TEXT COLLATE NOCASE,
  "房屋座落" TEXT COLLATE NOCASE,
  "房屋结构" TEXT COLLATE NOCASE,
  "面积" TEXT COLLATE NOCASE,
  "出租人" TEXT COLLATE NOCASE,
  "承租人" TEXT COLLATE NOCASE,
  "房屋性质" TEXT COLLATE NOCASE,
  "登记日期" TEXT,
  "有效起始日期" TEXT,
  "有效终止日期" TEXT,
  "正本打印" INTEGER,
  "副本打印" INTEGER,
  "tf_01" TEXT COLLATE NOCASE,
  "tf_02" TEXT COLLATE NOCASE,
  "tf_03" TEXT COLLATE NOCASE,
  "tf_04" TEXT COLLATE NOCASE,
  "tf_05" TEXT COLLATE NOCASE,
  "营业额" REAL
);

CREATE TABLE "单位信息" (
  "ID" INTEGER PRIMARY KEY,
  "单位名称" TEXT COLLATE NOCASE,
  "单位地址" TEXT COLLATE NOCASE,
  "开户行" TEXT COLLATE NOCASE,
  "账号" TEXT COLLATE NOCASE,
  "单位负责人" TEXT COLLATE NOCASE,
  "负责人电话" TEXT COLLATE NOCASE,
  "会计" TEXT COLLATE NOCASE,
  "办公电话" TEXT COLLATE NOCASE,
  "传真" TEXT COLLATE NOCASE,
  "主管税务机关" TEXT COLLATE NOCASE
);

CREATE TABLE "注册类型表" (
  "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "编号" INTEGER,
  "注册类型" TEXT COLLATE NOCASE,
  "状态" TEXT COLLATE NOCASE
);

CREATE TABLE "税种品目税率表" (
  "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "税种代码" TEXT COLLATE NOCASE,
  "税种名称" TEXT COLLATE NOCASE,
  "品目代码" TEXT COLLATE NOCASE,
  "品目名称" TEXT COLLATE NOCASE,
  "税率" TEXT CHECK (velmora_is_number("税率")),
  "状态" TEXT COLLATE NOCASE,
  "类别" TEXT COLLATE NOCASE,
  "tf_01" TEXT COLLATE NOCASE
);

CREATE TABLE "操作员" (
  "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
  "用户名" TEXT,
  "密码" TEXT
);

-- Indexes of the certificate road's look-ups. The program adds any that an earlier database lacks when it
-- opens it, with the same statements (src/store/indexes.cpp); the receipt number is indexed without the
-- blanks around it, as every look-up matches it.
CREATE INDEX IF NOT EXISTS "通用完税证_二手车_凭证号" ON "通用完税证_二手车" ("凭证号", "行号");
CREATE INDEX IF NOT EXISTS "通用完税证_二手车_票据号" ON "通用完税证_二手车" (lower(trim("票据号", char(32, 9, 10, 11, 12, 13, 160, 12288))));
CREATE INDEX IF NOT EXISTS "通用完税证_二手车_纳税人名称" ON "通用完税证_二手车" ("纳税人名称");
CREATE INDEX IF NOT EXISTS "通用完税证_二手车_发票号" ON "通用完税证_二手车" ("发票号");
CREATE INDEX IF NOT EXISTS "票证管理表_发票号码" ON "票证管理表" ("发票号码");
CREATE INDEX IF NOT EXISTS "票证管理表_发票状态" ON "票证管理表" ("发票状态", "发票号码");
CREATE INDEX IF NOT EXISTS "通用完税证_二手车_日期" ON "通用完税证_二手车" ("日期", "票据号", "行号");
CREATE INDEX IF NOT EXISTS "票证管理表_领购日期" ON "票证管理表" ("领购日期", "发票号码");
