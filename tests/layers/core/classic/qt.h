// A toolkit header below host/qt, for the layer check to catch.
#pragma once
#include <QWidget>
