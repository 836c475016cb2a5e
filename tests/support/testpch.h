#pragma once
// Headers that nearly every test source needs: the program's own set,
// GoogleTest and QtTest.
#include "pch/pch.h"
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
