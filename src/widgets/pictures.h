#pragma once

#include <QIcon>
#include <QSize>

// The picture drawn at exactly `size`: the icon's largest image scaled to fit (keeping its proportions)
// and centred on a transparent square. The standard pictures of a style come in different native sizes,
// and an icon is never drawn larger than its images, so buttons side by side would otherwise show
// pictures of different sizes and their captions at different heights.
QIcon picture_of_size(const QIcon& icon, const QSize& size);
