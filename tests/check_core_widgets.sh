#!/bin/sh
# Fails when a core source (anything outside a ui/ or widgets/ folder and the program entry points)
# includes a QtWidgets or QtPrintSupport header.
src="$1"
hits=$(find "$src" -name '*.cpp' -o -name '*.h' | grep -v '/ui/' | grep -v '/widgets/' | grep -v '/app/vrn_main.cpp' |
    xargs grep -nE '#include <(QtWidgets|QtPrintSupport|Q(Widget|Dialog|MessageBox|Application|MainWindow|PushButton|Label|LineEdit|TableView|Printer|PrintDialog|Menu|InputDialog|FileDialog|ProgressBar|ComboBox|CheckBox|StatusBar|ToolBar|Splitter|HeaderView|StyleOption[A-Za-z]*|Style|Frame|AbstractButton|ScrollArea|TabWidget|SpinBox|Calendar[A-Za-z]*|DateTimeEdit|DateEdit|TimeEdit|GridLayout|[HV]BoxLayout|FormLayout|ListWidget|TreeWidget|TableWidget|GroupBox|RadioButton|TextEdit|PlainTextEdit|ToolButton|ToolTip|Completer|ItemDelegate|StyledItemDelegate|AbstractItemView|ErrorMessage|ProgressDialog|SplashScreen|Rubber[A-Za-z]*|DesktopWidget)\b)' || true)
if [ -n "$hits" ]; then
    echo "core sources include widget headers:"
    echo "$hits"
    exit 1
fi
exit 0
