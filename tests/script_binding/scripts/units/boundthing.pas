unit BoundThing;

{$mode delphi}

interface

uses SysUtils, Generics.Collections;

type
  TBoundPart = class
  public
    caption: string;
    size: Double;
  end;

  TBoundThing = class
  private
    FName: string;
    FWidth: Double;
    FCount: Integer;
    FActive: Boolean;
    function GetPart(Index: Integer): TBoundPart;
  public
    note: string;
    items: TObjectList<TBoundPart>;
    constructor Create;
    destructor Destroy; override;
    function Area(factor: Double): Double;
    procedure Rename(const s: string);
    function Describe: string;
    function AddPart(const caption: string; size: Double): Integer;
    procedure Fail;
    property Name: string read FName write FName;
    property Width: Double read FWidth write FWidth;
    property Count: Integer read FCount write FCount;
    property Active: Boolean read FActive write FActive;
    property Parts[Index: Integer]: TBoundPart read GetPart; default;
  end;

implementation

constructor TBoundThing.Create;
begin
  inherited Create;
  items := TObjectList<TBoundPart>.Create;
end;

destructor TBoundThing.Destroy;
begin
  items.Free;
  inherited Destroy;
end;

function TBoundThing.GetPart(Index: Integer): TBoundPart;
begin
  Result := items[Index];
end;

function TBoundThing.Area(factor: Double): Double;
begin
  Result := FWidth * factor;
end;

procedure TBoundThing.Rename(const s: string);
begin
  FName := s;
end;

function TBoundThing.Describe: string;
begin
  Result := FName + ' (' + IntToStr(FCount) + ' x ' + FloatToStr(FWidth) + ')';
end;

function TBoundThing.AddPart(const caption: string; size: Double): Integer;
var
  part: TBoundPart;
begin
  part := TBoundPart.Create;
  part.caption := caption;
  part.size := size;
  Result := items.Add(part);
end;

procedure TBoundThing.Fail;
begin
  raise Exception.Create('refused');
end;

end.
