#pragma once

class QCoreApplication;

// Loads Qt's Chinese translations so the standard buttons read 是/否, 确定/取消.
bool load_chinese_translations(QCoreApplication& app);
