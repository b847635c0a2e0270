// The main window's form description.
#pragma once

// Describes the main window as text, from which its components get their places, captions and
// starting values. Object names match TForm1's component fields, and the OnCreate, OnClose,
// OnClick and OnDocEnd values match its methods, so a rename in the class has to be made here too.
// 'D:\' in Edit1 is the fax folder until a settings file gives another, and 'C:\Default.ovx' is
// where a finished fax is picked up. Being a raw string, the text keeps its backslashes single,
// and a closing parenthesis followed by a double quote would end it early. The status bar fills
// the bottom edge: Top 204 plus Height 19 is ClientHeight 223.
inline constexpr const char* kForm1Description = R"(
object Form1: TForm1
  Left = 192
  Top = 107
  BorderIcons = [biSystemMenu, biMinimize]
  Caption = 'Kelvo传真服务器客户端 V2.5'
  ClientHeight = 223
  ClientWidth = 361
  Color = clBtnFace
  Font.Charset = GB2312_CHARSET
  Font.Color = clWindowText
  Font.Height = -12
  Font.Name = '宋体'
  Font.Style = []
  Position = poScreenCenter
  OnClose = FormClose
  OnCreate = FormCreate
  PixelsPerInch = 96
  TextHeight = 12
  object Label1: TLabel
    Left = 16
    Top = 20
    Width = 72
    Height = 12
    Caption = '传真文件目录'
  end
  object SpeedButton1: TSpeedButton
    Left = 96
    Top = 56
    Width = 161
    Height = 33
    Caption = '点此安装打印驱动'
    Flat = True
    Glyph.Data = {
      36030000424D3603000000000000360000002800000010000000100000000100
      18000000000000030000C40E0000C40E00000000000000000000FF00FFFF00FF
      FF00FFFF00FF000000000000000000000000000000000000000000000000FF00
      FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FF00000080000080000080
      0000800000800000FFFFFF000000FF00FFFF00FFFF00FFFF00FFFF00FFFF00FF
      FF00FFFF00FF000000FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF000000FF00
      FFFF00FFFF00FFFF00FFFF00FF00000000000000000000000080000080000080
      0000800000800000800000000000000000000000000000FF00FFFF00FF000000
      C0C0C0C0C0C0000000FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF000000C0C0
      C0C0C0C0000000FF00FFFF00FF000000C0C0C0C0C0C000000000000000000000
      0000000000000000000000000000C0C0C0C0C0C0000000FF00FFFF00FF000000
      C0C0C0C0C0C0C0C0C0C0C0C0C0C0C0C0C0C0C0C0C0C0C0C0C0C0C0C0C0C0C0C0
      C0C0C0C0000000FF00FFFF00FF000000C0C0C0C0C0C0C0C0C0C0C0C0C0C0C0C0
      C0C0C0C0C0C0C0C0C0C0C0C0C0C000A000C0C0C0000000FF00FFFF00FF000000
      C0C0C0C0C0C0C0C0C0C0C0C0C0C0C0C0C0C0C0C0C0C0C0C0C0C0C0C0C0C0C0C0
      C0C0C0C0000000FF00FFFF00FF00000000000000000000000000000000000000
      0000000000000000000000000000000000000000000000FF00FFFF00FFFF00FF
      FF00FFFF00FF000000FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF000000FF00
      FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FF000000FFFFFFFFFFFFFF
      FFFFFFFFFFFFFFFFFFFFFF000000FF00FFFF00FFFF00FFFF00FFFF00FFFF00FF
      FF00FFFF00FF000000FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF000000FF00
      FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FF000000FFFFFFFFFFFFFF
      FFFFFFFFFFFFFFFFFFFFFF000000FF00FFFF00FFFF00FFFF00FFFF00FFFF00FF
      FF00FFFF00FF000000000000000000000000000000000000000000000000FF00
      FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF
      00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FFFF00FF}
    OnClick = SpeedButton1Click
  end
  object Button1: TButton
    Left = 96
    Top = 18
    Width = 17
    Height = 17
    Caption = '*'
    TabOrder = 0
    OnClick = Button1Click
  end
  object Edit1: TEdit
    Left = 120
    Top = 16
    Width = 225
    Height = 20
    TabOrder = 1
    Text = 'D:\'
  end
  object StatusBar1: TStatusBar
    Left = 0
    Top = 204
    Width = 361
    Height = 19
    Panels = <
      item
        Text = 'Kelvo传真服务器系统—客户端'
        Width = 300
      end
      item
        Width = 50
      end>
  end
  object Button2: TButton
    Left = 96
    Top = 104
    Width = 161
    Height = 33
    Caption = '转换OVX为分页BMP格式'
    TabOrder = 2
    OnClick = Button2Click
  end
  object Button3: TButton
    Left = 96
    Top = 152
    Width = 161
    Height = 33
    Caption = '转换OVX为分页TIF格式'
    TabOrder = 3
    OnClick = Button3Click
  end
  object OrvFaxDriverInterface1: TOrvFaxDriverInterface
    FileName = 'C:\Default.ovx'
    OnDocEnd = OrvFaxDriverInterface1DocEnd
    Left = 16
    Top = 48
  end
  object OrvFaxUnpacker1: TOrvFaxUnpacker
    AutoScaleMode = asDoubleHeight
    Left = 16
    Top = 80
  end
  object OpenDialog1: TOpenDialog
    DefaultExt = 'ovx'
    Filter = 'OVX|*.ovx|All Files(*.*)|*.*'
    Left = 16
    Top = 112
  end
  object SaveDialog1: TSaveDialog
    DefaultExt = 'bmp'
    Filter = 'BMP Files(*.bmp)|*.bmp'
    Left = 48
    Top = 112
  end
  object OpenDialog2: TOpenDialog
    DefaultExt = 'ovx'
    Filter = 'OVX|*.ovx|All Files(*.*)|*.*'
    Left = 16
    Top = 144
  end
  object SaveDialog2: TSaveDialog
    DefaultExt = 'tif'
    Filter = 'TIF Files(*.Tif)|*.tif'
    Left = 48
    Top = 144
  end
end
)";
